#pragma once

#include "net/WebApiBase.h"

// Calligraphy classroom operations; every URL has the prefix "pc/v2/". The token follows the token rule.
//
// | operation            | path                                | parts                     | result                        |
// |----------------------|-------------------------------------|---------------------------|-------------------------------|
// | getShufaGradeList    | school/shufaketang/category         | token platform            | WebApiShufaketangGradeList    |
// | getShufaBookItemList | school/shufaketang/category_info    | token platform grade book | WebApiShufaketangBookItemList |
class WebApiShufaketang : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiShufaketang(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getShufaGradeList(const QString& platform, Callback callback);
    MxHttpRequest* getShufaBookItemList(const QString& platform, int grade, int book, Callback callback);

    const QString urlCategory;
    const QString urlCategoryInfo;
};
