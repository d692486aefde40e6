#pragma once

#include <QString>

// One character search of the teacher.
struct CharacterSearchHistoryItem
{
    QString vid;  // edition id
    QString kwsz;  // the character
};
