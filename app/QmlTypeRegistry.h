#pragma once

// The native types of the QML module "Tessaly.Cbe" 1.0, in one list.
// A new window or view adds its include and one line to registerAll().
class QmlTypeRegistry
{
public:
    static const char* const uri; // "Tessaly.Cbe"

    // The singleton MxGlobal; its factory hands out MxQmlGlobalVar::instance().
    static void registerGlobalObject();
    // Windows and views, then MxWindow and MxStringLengthValidator.
    static void registerAll();
};
