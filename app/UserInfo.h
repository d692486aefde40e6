/*
 * Declares the user model that QML sees as seven read-only properties. C++ code writes them
 * through the setters, and changes reach QML only through the single userChanged signal.
 */
#pragma once
#include <QObject>
#include <QString>

// The teacher using the client: what the login form remembers and what the sign-in
// reply brings. The user id and the access token stay native.
class UserInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString loginName READ loginName NOTIFY userChanged)
    Q_PROPERTY(QString loginPWD READ loginPWD NOTIFY userChanged)
    Q_PROPERTY(QString userType READ userType NOTIFY userChanged)
    Q_PROPERTY(bool rememberPWD READ rememberPWD NOTIFY userChanged)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY userChanged)
    Q_PROPERTY(QString userNickname READ userNickname NOTIFY userChanged)
    Q_PROPERTY(int videoCache READ videoCache NOTIFY userChanged)
public:
    // The values the constructor starts the avatar and nickname with.
    static const QString defaultAvatar;
    static const QString defaultNickname;

    explicit UserInfo(QObject* parent = nullptr);

    QString loginName() const { return m_loginName; }
    QString loginPWD() const { return m_loginPWD; }
    QString userType() const { return m_userType; }
    bool rememberPWD() const { return m_rememberPWD; }
    QString userAvatar() const { return m_userAvatar; }
    QString userNickname() const { return m_userNickname; }
    int videoCache() const { return m_videoCache; }
    QString userId() const { return m_userId; }
    QString token() const { return m_token; }

    void setLoginName(const QString& v);
    void setLoginPWD(const QString& v);
    void setUserType(const QString& v);
    void setRememberPWD(bool v);
    void setUserAvatar(const QString& v);
    void setUserNickname(const QString& v);
    void setVideoCache(int v);
    void setUserId(const QString& v);
    void setToken(const QString& v);

signals:
    // One notify signal serves all seven properties, so any change makes QML re-evaluate every
    // binding on this object.
    void userChanged();

private:
    template <typename T>
    void assign(T& field, const T& v);

    QString m_loginName;
    QString m_loginPWD;
    QString m_userType;
    // The login form starts with the password not remembered and the cache value at zero.
    bool m_rememberPWD = false;
    QString m_userAvatar;
    QString m_userNickname;
    int m_videoCache = 0;
    // No Q_PROPERTY exposes the id or the token, so QML cannot read them, and their setters emit
    // nothing.
    QString m_userId;
    QString m_token;
};
