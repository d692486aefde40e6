/*
 * Carries one key event to QML as an object. Key, native codes and modifiers are fixed at
 * construction and exposed as constant properties. handled starts false and is the only writable
 * property, so whatever code reads the event back can see whether a handler took it.
 */
#pragma once

#include <QObject>

// A key event as a window passes it to its handlers; a handler sets handled to stop it.
class MxQuickKeyEvent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int key READ key CONSTANT)
    Q_PROPERTY(uint nativeScanCode READ nativeScanCode CONSTANT)
    Q_PROPERTY(uint nativeVirtualKey READ nativeVirtualKey CONSTANT)
    Q_PROPERTY(int modifiers READ modifiers CONSTANT)
    Q_PROPERTY(bool handled READ handled WRITE setHandled)
public:
    MxQuickKeyEvent(int key, uint scanCode, uint virtualKey, int modifiers, QObject *parent = nullptr)
        : QObject(parent), m_key(key), m_scanCode(scanCode), m_virtualKey(virtualKey), m_modifiers(modifiers)
    {
    }

    int key() const { return m_key; }
    uint nativeScanCode() const { return m_scanCode; }
    uint nativeVirtualKey() const { return m_virtualKey; }
    int modifiers() const { return m_modifiers; }
    bool handled() const { return m_handled; }
    void setHandled(bool v) { m_handled = v; }

private:
    int m_key;
    uint m_scanCode;
    uint m_virtualKey;
    int m_modifiers;
    bool m_handled = false;
};
