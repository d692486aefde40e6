/*
 * Installs a PlainMessageBox interceptor for the recorder's lifetime, recording each request and
 * answering questions with questionAnswer and all other boxes with Ok.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder(PlainMessageBox::Answer questionAnswer)
    : questionAnswer(questionAnswer)
{
    PlainMessageBox::setInterceptor([this](const PlainMessageBox::Request& r) {
        boxes << r;
        return r.question ? this->questionAnswer : PlainMessageBox::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    PlainMessageBox::setInterceptor(nullptr);
}
