#pragma once

#include "net/WebApiBase.h"

// School and service operations.
//
// | operation          | prefix | path                  | parts                  | result                            |
// |--------------------|--------|-----------------------|------------------------|-----------------------------------|
// | getNetworkList     | pc/v1/ | school/network/list   | token platform         | SchoolNetworkListResult           |
// | checkVersion       | pc/v1/ | school/version        | version_code           | WAPIUpdateCheckResult             |
// | checkQianbi        | pc/v1/ | material/check/qianbi | token platform uuid    | ClassGangQianBiResult             |
// | getCourseVideoType | pc/v2/ | config/course         | token platform         | WebApiCourseVideoTypeResult       |
// | getPopImage        | pc/v2/ | school/pop            | token platform         | MxJsonResult, data mapped onto a  |
// |                    |        |                       |                        | WebApiSchoolPopImageItem          |
//
// The token follows the token rule and may go out empty.
class WebApiSchool : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiSchool(QObject* context = nullptr, QObject* parent = nullptr);
    ~WebApiSchool() override;

    MxHttpRequest* getNetworkList(const QString& platform, Callback callback);
    MxHttpRequest* checkVersion(Callback callback);
    MxHttpRequest* checkQianbi(const QString& platform, const QString& uuid, Callback callback);
    MxHttpRequest* getCourseVideoType(const QString& platform, Callback callback);
    MxHttpRequest* getPopImage(const QString& platform, Callback callback);

    // The application's version number as the version check sends it (126.0 gives "126").
    static QString versionCodeText(double versionNumber);

    const QString urlNetworkList;
    const QString urlCheckVersion;
    const QString urlCheckQianbi;
    const QString urlCourseVideoType;
    const QString urlPopImage;

private:
    MxHttpRequest* postTokenPlatform(const QString& url, const QString& platform, Callback callback);
};
