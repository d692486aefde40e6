#pragma once

#include <QString>

// One writing-posture sub-topic.
struct WebApiZishiCatalogListItem
{
    QString sub_type;
    QString sub_type_name;
};
