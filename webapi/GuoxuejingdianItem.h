#pragma once

#include <QString>

// One work of the Chinese classics.
struct GuoxuejingdianItem
{
    QString id;
    QString name;
    QString author;
    QString created;
    QString remark;
};
