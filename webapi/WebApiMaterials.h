#pragma once

#include "net/WebApiBase.h"
#include "webapi/MaterialsParam.h"

// Textbook and character operations. Refused (null, nothing sent) with a null record.
// The token follows the token rule; an empty platform goes out as "1".
//
// | operation          | prefix | path                              | parts                                          | result                        |
// |--------------------|--------|-----------------------------------|------------------------------------------------|-------------------------------|
// | softExit           | pc/v2/ | soft/exit                         | token platform                                 | MxJsonResult                  |
// | getMaterialList    | pc/v1/ | material/list                     | (none)                                         | MaterialListResult            |
// | getCatalogList     | pc/v1/ | material/catalog/list             | token platform term grade_id material_id       | MaterialCatalogListResult     |
// | getCharacterList   | pc/v1/ | material/character/list           | token platform grade_id lesson_code material_id| MaterialCourseListResult      |
// | getLessonAudio     | pc/v1/ | material/lesson/audio             | token platform lesson_code material_id         | LessonAudioResult             |
// | getCharacterEnjoy  | pc/v1/ | material/character/enjoy          | token platform character                       | CharacterEnjoyResult          |
// | searchCharacter    | pc/v1/ | material/character/search         | token platform character material_id           | MaterialCourseListResult      |
// | getSearchHistory   | pc/v1/ | material/character/search/history | token platform material_id                     | CharacterSearchHistoryResult  |
class WebApiMaterials : public WebApiBase
{
    Q_OBJECT
public:
    explicit WebApiMaterials(QObject* context = nullptr, QObject* parent = nullptr);

    MxHttpRequest* softExit(const MaterialsParam* param, Callback callback);
    MxHttpRequest* getMaterialList(Callback callback);
    MxHttpRequest* getCatalogList(const MaterialsParam* param, Callback callback);
    MxHttpRequest* getCharacterList(const MaterialsParam* param, Callback callback);
    MxHttpRequest* getLessonAudio(const MaterialsParam* param, Callback callback);
    MxHttpRequest* getCharacterEnjoy(const MaterialsParam* param, Callback callback);
    MxHttpRequest* searchCharacter(const MaterialsParam* param, Callback callback);
    MxHttpRequest* getSearchHistory(const MaterialsParam* param, Callback callback);

    const QString urlSoftExit;
    const QString urlMaterialList;
    const QString urlCatalogList;
    const QString urlCharacterList;
    const QString urlLessonAudio;
    const QString urlCharacterEnjoy;
    const QString urlCharacterSearch;
    const QString urlSearchHistory;
};
