#pragma once

#include <QString>

// One photographed page of a submission; path is relative to the list's domain.
struct WebApiHomeworkerCheckFileItem
{
    QString id;
    QString fid;
    QString path;
};
