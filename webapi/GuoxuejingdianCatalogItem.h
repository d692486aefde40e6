#pragma once

#include <QString>

// One section row of a work's catalogue; rows with the same outline form a chapter.
struct GuoxuejingdianCatalogItem
{
    int id = 0;
    QString total;  // part name
    QString outline;  // chapter title
    QString section;  // section title
    QString path;  // video path
};
