#pragma once

#include <QString>

// One writing-posture video section.
struct WebApiZishiSectionListItem
{
    QString url;
    QString medianame;
};
