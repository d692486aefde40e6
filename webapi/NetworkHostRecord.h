#pragma once

#include <QString>

// One video server of the school network list.
struct NetworkHostRecord
{
    QString name;  // display name
    QString url;  // address without scheme
};
