/*
 * Holds the signed-in teacher's form and profile values for QML. Every setter except the id and
 * token ones goes through assign. assign writes the value and emits userChanged only when the
 * value differs, so QML re-reads the properties only on a real change.
 */
#include "app/UserInfo.h"

const QString UserInfo::defaultAvatar =
    QStringLiteral("qrc:/Resources/Themes/Images/Icons/BanjiMgr/icon_teacher_HeadImg.png");
const QString UserInfo::defaultNickname = QStringLiteral("Tessaly");

UserInfo::UserInfo(QObject* parent)
    : QObject(parent), m_userType(QStringLiteral("2")), m_userAvatar(defaultAvatar), m_userNickname(defaultNickname)
{
}

// Shared by the notifying setters: an equal value returns early, so setting the same text twice
// emits nothing.
template <typename T>
void UserInfo::assign(T& field, const T& v)
{
    if (field == v)
        return;
    field = v;
    emit userChanged();
}

void UserInfo::setLoginName(const QString& v) { assign(m_loginName, v); }
void UserInfo::setLoginPWD(const QString& v) { assign(m_loginPWD, v); }
void UserInfo::setUserType(const QString& v) { assign(m_userType, v); }
void UserInfo::setRememberPWD(bool v) { assign(m_rememberPWD, v); }
void UserInfo::setUserAvatar(const QString& v) { assign(m_userAvatar, v); }
void UserInfo::setUserNickname(const QString& v) { assign(m_userNickname, v); }
void UserInfo::setVideoCache(int v) { assign(m_videoCache, v); }
// Id and token bypass assign: they change without any userChanged signal.
void UserInfo::setUserId(const QString& v) { m_userId = v; }
void UserInfo::setToken(const QString& v) { m_token = v; }
