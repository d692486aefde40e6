#pragma once

#include "net/WebApiBase.h"
#include "webapi/ClassCreateParam.h"
#include "webapi/ClassMemberListParam.h"

// Class operations; every URL has the prefix "pc/v1/". The token follows the token rule;
// an empty record platform goes out as "1". Refused (null, nothing sent) with a null record.
//
// | operation            | path               | parts                                                         | result                        |
// |----------------------|--------------------|---------------------------------------------------------------|-------------------------------|
// | getClassList         | class/list         | token platform type                                           | WebApiClassListResult         |
// | getClassMemberList   | class/member/list  | token platform bid page page_size (0 -> 20)                   | WebApiClassMemberListResult   |
// | getGradeList         | class/grade/list   | token platform                                                | WebApiGradeListResult         |
// | deleteClass          | class/delete       | token platform bid                                            | MxJsonResult                  |
// | getInternalClassList | class/class/list   | token platform                                                | WebApiInternalClassListResult |
// | createClass          | class/create       | uuid token platform grade_id class_id type ("1") nickname     | WebApiCreateClassResult       |
class WebApiClass : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiClass(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getClassList(int platform, int type, Callback callback);
    MxHttpRequest* getGradeList(const QString& platform, Callback callback);
    MxHttpRequest* getInternalClassList(const QString& platform, Callback callback);
    MxHttpRequest* getClassMemberList(const ClassMemberListParam* param, Callback callback);
    MxHttpRequest* deleteClass(const QString& platform, int bid, Callback callback);
    MxHttpRequest* createClass(const ClassCreateParam* param, Callback callback);

    const QString urlClassList;
    const QString urlClassMemberList;
    const QString urlGradeList;
    const QString urlDeleteClass;
    const QString urlInternalClassList;
    const QString urlCreateClass;
};
