#pragma once

#include "net/WebApiBase.h"

// Chinese classics operations; every URL has the prefix "pc/v2/". The token follows the token rule.
//
// | operation             | path                                      | parts                                   | result                          |
// |-----------------------|-------------------------------------------|-----------------------------------------|---------------------------------|
// | getGuoxueList         | guoxuejingdian/list                       | token platform                          | GuoxuejingdianResult            |
// | getGuoxueCatalogList  | guoxuejingdian/catalog/list               | guoxue_id token platform                | GuoxuejingdianCatalogResult     |
// |   (guoxue_id 3)       | guoxuejingdian/offschool/catalog/list     | guoxue_id token platform                | WebApiGuoxuejingdianMLResult    |
// | getGuoxueSentenceList | guoxuejingdian/offschool/sentence/list    | guoxue_id class_type token platform="1" | WebApiGuoxuejingdianZJResult    |
class WebApiGuoxuejingdian : public WebApiBase
{
    Q_OBJECT
public:
    // The out-of-school work, whose catalogue has an address of its own.
    static constexpr int OffSchoolWorkId = 3;

    explicit WebApiGuoxuejingdian(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* getGuoxueList(const QString& platform, Callback callback);
    MxHttpRequest* getGuoxueCatalogList(int guoxue_id, const QString& platform, Callback callback);
    MxHttpRequest* getGuoxueSentenceList(int guoxue_id, int class_type, Callback callback);

    const QString urlList;
    const QString urlCatalogList;
    const QString urlOffSchoolCatalogList;
    const QString urlOffSchoolSentenceList;
};
