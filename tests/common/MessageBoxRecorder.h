#pragma once

#include "app/PlainMessageBox.h"

#include <QList>

// Takes the plain message boxes over while it lives: each one is kept in `boxes` and
// answered OK, a question with `questionAnswer`.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(PlainMessageBox::Answer questionAnswer = PlainMessageBox::Ok);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QList<PlainMessageBox::Request> boxes;
    PlainMessageBox::Answer questionAnswer;
};
