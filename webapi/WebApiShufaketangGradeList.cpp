/*
 * Builds a two-level tree from the grade reply. Each element of the data list becomes a grade
 * parented to this result, and each element of its books array becomes a book parented to that
 * grade. Deleting the result therefore frees the whole tree. A non-object element still yields a
 * record, built from an empty object.
 */
#include "webapi/WebApiShufaketangGradeList.h"

WebApiShufaketangGradeList::WebApiShufaketangGradeList(QNetworkReply* reply, QObject* parent) : MxJsonResult(parent)
{
    if (reply)
        deserialize(reply);
}

void WebApiShufaketangGradeList::deserializeContinue()
{
    QJsonArray arr;
    // When dataList fails, list stays empty.
    if (!dataList(&arr))
        return;
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        auto* g = new WebApiShufaketangGrade(this);
        g->grade = jsonString(o, QStringLiteral("grade"));
        g->grade_name = jsonString(o, QStringLiteral("grade_name"));
        // A grade with no books array gets an empty books list, because toArray on a missing value
        // returns an empty array.
        const QJsonArray books = o.value(QLatin1String("books")).toArray();
        for (const QJsonValue& bv : books) {
            const QJsonObject b = bv.toObject();
            auto* book = new WebApiShufaketangGradeBook(g);
            book->book = jsonString(b, QStringLiteral("book"));
            book->book_name = jsonString(b, QStringLiteral("book_name"));
            g->books.append(book);
        }
        list.append(g);
    }
}
