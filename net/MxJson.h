#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// Reflection helpers: build QObject subclasses from JSON by their own properties.
// A mappable class declares each member as a read/write property of the same name, has an
// invokable constructor callable without arguments, and is registered as "ClassName*"
// (lists as "QList<ClassName*>").
class MxJson : public QObject
{
    Q_OBJECT
public:
    // Walks "a.0.b": members by name, array elements by decimal index; Null when the walk fails.
    static QJsonValue valueAt(const QJsonValue& root, const QString& path);
    // A new object without parent, or null. Objects made for its object and list properties
    // are its children, so deleting it deletes the whole tree.
    static QObject* toObject(const QMetaObject* metaObject, const QJsonValue& root, const QString& path);
    static QObject* createObject(const QString& typeName, const QJsonValue& value, const QString& path);
    static bool toPrimitiveList(QJsonArray array, const QString& elementTypeName, QVariant* out);
    static bool forEachField(const QString& jsonText, std::function<void(QString key, QVariant value)> fn);

    // A new object of the same class with the values of the class's own properties;
    // object and list properties are shared, not copied.
    static QObject* cloneObject(const QObject* source, QObject* parent = nullptr);

    template <typename T>
    static T* toObject(const QJsonValue& root, const QString& path = QString())
    {
        return static_cast<T*>(toObject(&T::staticMetaObject, root, path));
    }
    template <typename T>
    static T* clone(const T* source, QObject* parent = nullptr)
    {
        return static_cast<T*>(cloneObject(source, parent));
    }
};
