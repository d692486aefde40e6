#pragma once

#include <QString>

// One class within a grade of the creation form.
struct WebApiInternalClassListItem
{
    QString id;
    QString class_name;
};
