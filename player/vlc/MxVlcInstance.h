#pragma once

#include <QStringList>

struct libvlc_instance_t;

// The one libVLC instance of the process, made on first use.
class MxVlcInstance
{
public:
    // Extra libVLC options for the instance still to be made (tests use a silent audio output).
    static void setExtraArguments(const QStringList& args);
    // Null when libVLC cannot start (no plug-ins found).
    static libvlc_instance_t* get();

private:
    static QStringList s_extra;
};
