/*
 * Builds each textbook and character request from a MaterialsParam record. The URLs are composed
 * once in the constructor. Each method copies only the record fields it needs into a fresh
 * MxJsonParam, and postParam sends it with the caller's callback. getMaterialList alone takes no
 * record and adds no fields. Every other method returns null before building anything when the
 * record is null. For those methods the record's platform passes through platformOr1, and its
 * token goes to addTokenPlatform with it.
 */
#include "webapi/WebApiMaterials.h"

#include "net/MxHttpRequest.h"
#include "net/MxJsonParam.h"

// The eight URLs are const members, so they cannot change after construction.
WebApiMaterials::WebApiMaterials(QObject* context, QObject* parent)
    : WebApiBase(context, parent)
    , urlSoftExit(makeUrl(PrefixPcV2, QStringLiteral("%1%2soft/exit")))
    , urlMaterialList(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/list")))
    , urlCatalogList(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/catalog/list")))
    , urlCharacterList(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/character/list")))
    , urlLessonAudio(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/lesson/audio")))
    , urlCharacterEnjoy(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/character/enjoy")))
    , urlCharacterSearch(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/character/search")))
    , urlSearchHistory(makeUrl(PrefixPcV1, QStringLiteral("%1%2material/character/search/history")))
{
}

MxHttpRequest* WebApiMaterials::softExit(const MaterialsParam* param, Callback callback)
{
    // A null record returns null with nothing sent, so callers must test the returned request
    // before using it.
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    return postParam(urlSoftExit, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getMaterialList(Callback callback)
{
    // No token or platform is added, unlike every other operation of this class.
    MxJsonParam p;
    return postParam(urlMaterialList, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getCatalogList(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // Numeric fields go out as decimal text through QString::number, so a term of 2 is sent as
    // "2". A zero field is still sent as "0" rather than left out.
    p.addParam(QStringLiteral("term"), QString::number(param->term));
    p.addParam(QStringLiteral("grade_id"), QString::number(param->grade_id));
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    return postParam(urlCatalogList, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getCharacterList(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    p.addParam(QStringLiteral("grade_id"), QString::number(param->grade_id));
    // lesson_code is already text and is sent unchanged, even when empty.
    p.addParam(QStringLiteral("lesson_code"), param->lesson_code);
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    return postParam(urlCharacterList, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getLessonAudio(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    p.addParam(QStringLiteral("lesson_code"), param->lesson_code);
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    return postParam(urlLessonAudio, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getCharacterEnjoy(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // Only the character is sent besides token and platform; unlike searchCharacter, no
    // material_id goes with it.
    p.addParam(QStringLiteral("character"), param->character);
    return postParam(urlCharacterEnjoy, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::searchCharacter(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    p.addParam(QStringLiteral("character"), param->character);
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    return postParam(urlCharacterSearch, p, std::move(callback));
}

MxHttpRequest* WebApiMaterials::getSearchHistory(const MaterialsParam* param, Callback callback)
{
    if (!param)
        return nullptr;
    MxJsonParam p;
    addTokenPlatform(p, platformOr1(param->platform), param->token);
    // The history request is narrowed by material_id alone.
    p.addParam(QStringLiteral("material_id"), QString::number(param->material_id));
    return postParam(urlSearchHistory, p, std::move(callback));
}
