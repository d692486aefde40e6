#pragma once

class QNetworkReply;

// Lets a plain object (not a lambda) receive a finished reply.
// The request that holds a member callback owns it, hence the virtual destructor.
class IMxHttpRequestMemberCallback
{
public:
    virtual ~IMxHttpRequestMemberCallback() = default;
    virtual void invoke(QNetworkReply* reply) = 0;
};
