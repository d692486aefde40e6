/*
 * Maps JSON onto QObject classes through their meta-properties. valueAt walks a dotted path.
 * toObject creates an instance and fills the class's own properties; it recurses through
 * createObject for QObject pointers and their lists, and uses toPrimitiveList for lists of plain
 * values. cloneObject copies writable properties into a new instance, and forEachField hands a
 * parsed object's top-level fields to a function.
 */
#include "net/MxJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaProperty>
#include <QRegularExpression>

QJsonValue MxJson::valueAt(const QJsonValue& root, const QString& path)
{
    QJsonValue cur = root;
    // Empty parts are dropped, so an empty path returns root and "data..list" equals "data.list".
    // For {"data":{"list":[{"id":7}]}}, data.list.0.id yields 7. An object step looks up a key, an
    // array step needs a decimal index inside the array, and a step on anything else gives Null.
    const QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (cur.isArray()) {
            bool ok = false;
            const int idx = part.toInt(&ok, 10);
            if (!ok)
                return QJsonValue(QJsonValue::Null);
            const QJsonArray arr = cur.toArray();
            if (idx < 0 || idx >= arr.size())
                return QJsonValue(QJsonValue::Null);
            cur = arr.at(idx);
        } else if (cur.isObject()) {
            // A missing key gives Undefined; a further step turns it into Null.
            cur = cur.toObject().value(part);
        } else {
            return QJsonValue(QJsonValue::Null);
        }
    }
    return cur;
}

QObject* MxJson::toObject(const QMetaObject* metaObject, const QJsonValue& root, const QString& path)
{
    if (!metaObject)
        return nullptr;
    const QJsonObject json = valueAt(root, path).toObject();
    // Anything but a non-empty object, including a missing path, produces no instance.
    if (json.isEmpty())
        return nullptr;
    // newInstance needs a Q_INVOKABLE constructor; without one no object is made.
    QObject* obj = metaObject->newInstance();
    if (!obj)
        return nullptr;

    static const QRegularExpression listType(QStringLiteral("^QList<(.+?)>$"));
    // Starting at propertyOffset fills only the properties the class itself declares, not
    // inherited ones such as objectName.
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty prop = metaObject->property(i);
        const QString name = QString::fromLatin1(prop.name());
        const QJsonValue member = json.value(name);
        const int type = prop.userType();
        const QString typeName = QString::fromLatin1(prop.typeName());

        if (type >= QMetaType::User) {
            const QRegularExpressionMatch m = listType.match(typeName);
            // A list whose element type ends in an asterisk is taken as a list of QObject
            // pointers. Each element becomes an object of that type, owned by the new object, and
            // elements that fail to convert are skipped.
            if (m.hasMatch() && m.captured(1).endsWith(QLatin1Char('*'))) {
                const QString element = m.captured(1);
                QVariant v;
                if (toPrimitiveList(member.toArray(), element, &v)) {
                    prop.write(obj, v);
                    continue;
                }
                QList<QObject*> items;
                const QJsonArray arr = member.toArray();
                for (const QJsonValue& e : arr) {
                    if (QObject* child = createObject(element, e, QString())) {
                        child->setParent(obj);
                        items.append(child);
                    }
                }
                // Every QList of pointers has the same layout, so the list can be handed
                // over as the property's own list type.
                prop.write(obj, QVariant(type, &items));
                continue;
            }
            if (m.hasMatch()) {
                QVariant v;
                if (toPrimitiveList(member.toArray(), m.captured(1), &v)) {
                    prop.write(obj, v);
                    continue;
                }
            }
            if (QMetaType::typeFlags(type) & QMetaType::PointerToQObject) {
                QObject* child = createObject(typeName, member, QString());
                if (child)
                    child->setParent(obj);
                // A missing or unconvertible child still writes a null pointer to the property.
                prop.write(obj, QVariant(type, &child));
                continue;
            }
        }
        // Plain properties take the JSON value as a QVariant, which QMetaProperty::write converts
        // to the property's type where Qt can.
        prop.write(obj, member.toVariant());
    }
    return obj;
}

QObject* MxJson::cloneObject(const QObject* source, QObject* parent)
{
    if (!source)
        return nullptr;
    const QMetaObject* mo = source->metaObject();
    QObject* obj = mo->newInstance();
    if (!obj)
        return nullptr;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        // Read-only properties are skipped. Pointer properties copy the pointer, so the clone
        // refers to the same child objects.
        if (prop.isWritable())
            prop.write(obj, prop.read(source));
    }
    obj->setParent(parent);
    return obj;
}

QObject* MxJson::createObject(const QString& typeName, const QJsonValue& value, const QString& path)
{
    // The name must be registered with the meta-type system, e.g. as Item* for a pointer property,
    // or null is returned.
    const int id = QMetaType::type(typeName.toUtf8().constData());
    if (id == QMetaType::UnknownType)
        return nullptr;
    const QMetaObject* mo = QMetaType::metaObjectForType(id);
    if (!mo)
        return nullptr;
    return toObject(mo, value, path);
}

namespace {
template <typename T, typename Conv>
QVariant buildList(const QJsonArray& array, Conv conv)
{
    // Registering QList<T> gives the returned QVariant a known type that QMetaProperty::write can
    // match.
    qRegisterMetaType<QList<T>>();
    QList<T> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(conv(v.toVariant()));
    return QVariant::fromValue(list);
}
}

bool MxJson::toPrimitiveList(QJsonArray array, const QString& elementTypeName, QVariant* out)
{
    if (!out)
        return false;
    const QString& t = elementTypeName;
    // short and char elements are built as QList<int>, and float and qreal as QList<double>. An
    // unknown element name returns false and leaves out unchanged.
    if (t == QLatin1String("int") || t == QLatin1String("short") || t == QLatin1String("char")) {
        *out = buildList<int>(array, [](const QVariant& v) { return v.toInt(); });
    } else if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("qreal")) {
        *out = buildList<double>(array, [](const QVariant& v) { return v.toDouble(); });
    } else if (t == QLatin1String("bool")) {
        *out = buildList<bool>(array, [](const QVariant& v) { return v.toBool(); });
    } else if (t == QLatin1String("QString")) {
        *out = buildList<QString>(array, [](const QVariant& v) { return v.toString(); });
    } else if (t == QLatin1String("qint64")) {
        *out = buildList<qint64>(array, [](const QVariant& v) { return v.toLongLong(); });
    } else {
        return false;
    }
    return true;
}

bool MxJson::forEachField(const QString& jsonText, std::function<void(QString key, QVariant value)> fn)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonText.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    // toVariantMap orders by key, so fn sees the fields in key order. A null fn only checks that
    // the text parses to an object.
    const QVariantMap map = doc.object().toVariantMap();
    if (fn) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            fn(it.key(), it.value());
    }
    return true;
}
