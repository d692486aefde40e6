#pragma once

#include <QString>

// One new character of a lesson.
struct MaterialCourseListItem
{
    QString KEWEN;  // lesson title
    QString KWURL;  // lesson code
    int ID = 0;
    QString KW_TITLE;
    QString SZURL;  // path segment on the content host
    QString KW_SZ;  // the character
    QString DUOYINZI;  // polyphone marker
    QString PINYIN;
    QString PINYIN2;
    QString PINYIN3;
    QString BUSHOU;  // radical
    QString ZUCI1;  // example words
    QString ZUCI2;
    QString ZUCI3;
    QString ZXJG;  // structure
    int is_fenbi = 0;  // chalk video
    int is_gangbi = 0;  // pen video
    int is_maobi = 0;  // brush video
    int is_swjz = 0;  // etymology video
    int is_bishun = 0;  // stroke-order video
    int is_shufa = 0;  // calligraphy
    int is_qianbi = 0;  // pencil video
    QString VIDEO_PATH;
};
