#pragma once

#include <QString>

// One homework of a class.
struct WebApiHomeworkerListItem
{
    QString id;
    QString type;
    QString bid;
    QString kwbt;  // lesson title
    QString remark;
    QString start_time;
    QString end_time;
    QString material_id;
};
