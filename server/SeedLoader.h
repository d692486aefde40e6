#pragma once

#include <QJsonObject>

class AccountService;
class ClassService;

// Fills a new database with the demo teachers, classes, members, homework and submissions of seed.json.
class SeedLoader
{
public:
    SeedLoader(AccountService& accounts, ClassService& classes);
    // Returns the number of problems met (0 when everything went in).
    int apply(const QJsonObject& seed);

private:
    AccountService& m_accounts;
    ClassService& m_classes;
};
