#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// Process-level actions of the windows (quit, start another program). Tests replace them
// to observe a restart or a hand-over without ending the test process.
class WndProcessActions
{
public:
    using QuitFn = std::function<void(int code)>;
    using StartFn = std::function<bool(const QString& program, const QStringList& args)>;

    static void quit(int code);
    static bool startDetached(const QString& program, const QStringList& args = {});

    static void setQuitAction(QuitFn fn);
    static void setStartAction(StartFn fn);
    static void resetActions();
};
