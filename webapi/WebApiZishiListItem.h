#pragma once

#include <QString>

// One writing-posture topic.
struct WebApiZishiListItem
{
    QString type;
    QString type_name;
};
