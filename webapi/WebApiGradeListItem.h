#pragma once

#include <QString>

// One school grade of the creation form.
struct WebApiGradeListItem
{
    QString id;
    QString grade_name;
};
