/*
 * Defines the only constructor, forwarding the parent to QObject.
 */
#include "db/EntityBase.h"

EntityBase::EntityBase(QObject* parent) : QObject(parent) {}
