#pragma once
#include <QObject>

// Base of the table helper classes of the settings store; they only group statics.
class EntityBase : public QObject
{
    Q_OBJECT
public:
    explicit EntityBase(QObject* parent = nullptr);
};
