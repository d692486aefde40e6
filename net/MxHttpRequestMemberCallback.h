/*
 * Adapts an object and a member-function pointer to the request's callback interface; a null
 * object or method makes invoke do nothing.
 */
#pragma once

#include "net/IMxHttpRequestMemberCallback.h"

// Calls `(object->*method)(reply)`; the object is not owned.
template <typename T, typename M = void (T::*)(QNetworkReply*)>
class MxHttpRequestMemberCallback : public IMxHttpRequestMemberCallback
{
public:
    MxHttpRequestMemberCallback(T* object, M method) : m_object(object), m_method(method) {}

    void invoke(QNetworkReply* reply) override
    {
        if (m_object && m_method)
            (m_object->*m_method)(reply);
    }

private:
    T* m_object;
    M m_method;
};
