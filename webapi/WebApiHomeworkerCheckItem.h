#pragma once

#include <QList>
#include <QString>

#include "webapi/WebApiHomeworkerCheckFileItem.h"

// One student's submission of a homework.
struct WebApiHomeworkerCheckItem
{
    QString uid;
    QString nickname;
    QString avatar;
    QString star_rating;
    QString work_remark;
    QString back_time;
    QString post_time;
    QList<WebApiHomeworkerCheckFileItem> files;  // in reply order
};
