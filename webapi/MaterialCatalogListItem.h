#pragma once

#include <QString>

// One lesson of the catalogue.
struct MaterialCatalogListItem
{
    QString grade_id;  // two characters: grade, term
    QString KEWEN;  // lesson title
    QString KWURL;  // lesson code
    int gradeID = 0;  // first character of grade_id
    int term = 0;  // second character of grade_id
};
