#pragma once

#include <QAbstractListModel>
#include <QDebug>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>

// List model over QObject items, one role per property that T itself declares
// (inherited ones such as objectName are left out). Roles start at Qt::UserRole + 1.
// T* must be a registered metatype (Q_DECLARE_METATYPE or a Q_OBJECT class).
template <class T>
class MxListModel : public QAbstractListModel
{
public:
    explicit MxListModel(QObject* parent = nullptr)
        : QAbstractListModel(parent)
    {
        const QMetaObject& mo = T::staticMetaObject;
        int role = Qt::UserRole + 1;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            m_roles.insert(role++, QByteArray(mo.property(i).name()));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_items.size();
    }

    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_items.size())
            return QVariant();
        const int typeId = qMetaTypeId<T*>();
        if (typeId == QMetaType::UnknownType) {
            qDebug() << "qMetaTypeId UnknownType";
            return QVariant();
        }
        const QMetaObject* mo = QMetaType::metaObjectForType(typeId);
        if (!mo) {
            qDebug() << "QMetaType to metaObject fail";
            return QVariant();
        }
        const auto it = m_roles.constFind(role);
        if (it == m_roles.constEnd())
            return QVariant();
        const int idx = mo->indexOfProperty(it.value().constData());
        if (idx < 0)
            return QVariant();
        const QMetaProperty prop = mo->property(idx);
        if (!prop.isReadable())
            return QVariant();
        return prop.read(m_items.at(row));
    }

    // The model does not own the items; the view that publishes them does.
    void setItems(const QList<T*>& items)
    {
        beginResetModel();
        m_items = items;
        endResetModel();
    }

    const QList<T*>& items() const { return m_items; }

private:
    QHash<int, QByteArray> m_roles;
    QList<T*> m_items;
};
