#!/usr/bin/env python3
"""Checks the sample content of the reference server and the media made from it.

The content files are read the way the server reads them (key / cases / default, the most exact case
wins), so a record the client would never get, a missing field or a field of the wrong JSON type fails
here rather than on a teacher's screen.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.environ.get("TSY_CONTENT_DIR", os.path.join(ROOT, "server", "content"))
GEN = os.path.join(ROOT, "server", "media", "gen_media.py")
sys.path.insert(0, os.path.dirname(GEN))
import gen_media  # noqa: E402

PLACEHOLDERS = {"HOST", "BASE", "VIDEO"}
LRC_RE = re.compile(r"^\[((\d{2}:)?\d{2}:\d{2}\.\d{2})\](.*)")
SYLLABLE_RE = re.compile(r"^[a-zü]+[1-5]$")


def load(rel):
    with open(os.path.join(CONTENT, rel), encoding="utf-8") as f:
        return json.load(f)


def op(name):
    return load(os.path.join("api", name + ".json"))


def answer(doc, **fields):
    """The data the server sends for these request fields."""
    key = doc.get("key") or []
    if key:
        values = [str(fields.get(k, "")) for k in key]
        best, chosen = -1, None
        for case, data in (doc.get("cases") or {}).items():
            parts = case.split("|")
            if len(parts) != len(values):
                continue
            if all(p == "*" or p == v for p, v in zip(parts, values)):
                exact = sum(1 for p in parts if p != "*")
                if exact > best:
                    best, chosen = exact, data
        if best >= 0:
            return chosen
    return doc.get("default")


def all_strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for k, v in node.items():
            yield k
            yield from all_strings(v)
    elif isinstance(node, list):
        for v in node:
            yield from all_strings(v)


def content_files():
    out = []
    for root, _, files in os.walk(CONTENT):
        for fn in files:
            if fn.endswith(".json"):
                out.append(os.path.relpath(os.path.join(root, fn), CONTENT))
    return sorted(out)


class FilesTest(unittest.TestCase):
    """Every file parses and follows the file format."""

    OPERATIONS = [
        "pc/v1/material/list", "pc/v1/material/catalog/list", "pc/v1/material/character/list",
        "pc/v1/material/lesson/audio", "pc/v1/material/character/enjoy", "pc/v1/school/network/list",
        "pc/v1/school/version", "pc/v1/material/check/qianbi", "pc/v2/config/course", "pc/v2/school/pop",
        "pc/v1/class/grade/list", "pc/v1/class/class/list", "pc/v2/guoxuejingdian/list",
        "pc/v2/guoxuejingdian/catalog/list", "pc/v2/guoxuejingdian/offschool/catalog/list",
        "pc/v2/guoxuejingdian/offschool/sentence/list", "pc/v2/tv/class", "pc/v2/tv/class_info",
        "pc/v2/school/shufaketang/category", "pc/v2/school/shufaketang/category_info", "pc/v2/bihua/jbbh",
        "pc/v2/bihua/fhbh", "pc/v1/yingbi/pianpang/list", "pc/v1/zishi/list", "pc/v1/zishi/catalog/list",
        "pc/v1/zishi/section/list",
    ]

    def test_every_file_parses_and_has_the_format(self):
        files = content_files()
        self.assertIn("seed.json", files)
        for rel in files:
            with self.subTest(file=rel):
                doc = load(rel)
                self.assertIsInstance(doc, dict)
                if rel == "seed.json":
                    continue
                self.assertTrue(rel.startswith("api" + os.sep))
                self.assertTrue("default" in doc or doc.get("cases"), "no answer at all")
                unknown = [k for k in doc if not k.startswith("_") and k not in ("key", "cases", "default")]
                self.assertEqual(unknown, [])
                key = doc.get("key", [])
                self.assertIsInstance(key, list)
                for case in (doc.get("cases") or {}):
                    self.assertTrue(key, "cases without a key")
                    self.assertEqual(len(case.split("|")), len(key), case)

    def test_every_operation_has_its_file(self):
        for name in self.OPERATIONS:
            with self.subTest(operation=name):
                self.assertTrue(os.path.exists(os.path.join(CONTENT, "api", name + ".json")))

    def test_addresses_use_placeholders_and_no_fixed_host(self):
        for rel in content_files():
            for s in all_strings(load(rel)):
                with self.subTest(file=rel, text=s[:60]):
                    for name in re.findall(r"\$\{([^}]*)\}", s):
                        self.assertIn(name, PLACEHOLDERS)
                    self.assertNotRegex(s, r"127\.0\.0\.1|localhost|:\d{4,5}/")
                    if s.startswith("http"):
                        self.fail("fixed address " + s)


class TextbookTest(unittest.TestCase):
    """Editions, catalogue, characters, reading and calligraphy."""

    TEXT_FIELDS = ["KEWEN", "KWURL", "KW_TITLE", "SZURL", "KW_SZ", "DUOYINZI", "PINYIN", "PINYIN2", "PINYIN3",
                   "BUSHOU", "ZUCI1", "ZUCI2", "ZUCI3", "ZXJG", "VIDEO_PATH"]
    INT_FIELDS = ["ID", "is_fenbi", "is_gangbi", "is_maobi", "is_swjz", "is_bishun", "is_shufa", "is_qianbi"]
    FLAGS = INT_FIELDS[1:]

    @classmethod
    def setUpClass(cls):
        cls.materials = answer(op("pc/v1/material/list"))
        cls.catalog = op("pc/v1/material/catalog/list")
        cls.chars = op("pc/v1/material/character/list")
        cls.records = [r for recs in cls.chars["cases"].values() for r in recs]

    def test_editions(self):
        self.assertGreaterEqual(len(self.materials), 2)
        for m in self.materials:
            for f in ("vid", "vname", "grade_table_name", "course_table_name", "audio_show", "is_qianbi"):
                self.assertIsInstance(m.get(f), str, f)
        self.assertEqual(len({m["vid"] for m in self.materials}), len(self.materials))
        self.assertTrue(any(m["audio_show"] == "1" for m in self.materials))
        self.assertTrue(any(m["vid"] in ("5", "13") for m in self.materials))

    def test_every_book_of_every_edition_has_lessons(self):
        for m in self.materials:
            closed6 = m["vid"] in ("5", "13")
            for g in range(1, 7):
                for t in (1, 2):
                    if g == 6 and closed6:
                        continue
                    with self.subTest(vid=m["vid"], grade=g, term=t):
                        lessons = answer(self.catalog, material_id=m["vid"], grade_id=g, term=t)
                        self.assertTrue(lessons)
                        codes = set()
                        for l in lessons:
                            self.assertEqual(l["grade_id"], "%d%d" % (g, t))
                            self.assertTrue(l["KEWEN"] and isinstance(l["KEWEN"], str))
                            self.assertTrue(l["KWURL"] and isinstance(l["KWURL"], str))
                            codes.add(l["KWURL"])
                        self.assertEqual(len(codes), len(lessons), "lesson codes repeat")
                        if g == 1:
                            self.assertGreaterEqual(len(lessons), 20)

    def test_character_records_are_complete(self):
        ids = set()
        for r in self.records:
            with self.subTest(char=r.get("KW_SZ"), lesson=r.get("KWURL")):
                for f in self.TEXT_FIELDS:
                    self.assertIsInstance(r.get(f), str, f)
                for f in self.INT_FIELDS:
                    self.assertIsInstance(r.get(f), int, f)
                for f in self.FLAGS:
                    self.assertIn(r[f], (0, 1), f)
                for f in ("KW_SZ", "PINYIN", "BUSHOU", "ZXJG", "ZUCI1", "ZUCI2", "ZUCI3"):
                    self.assertTrue(r[f], f)
                self.assertEqual(len(r["KW_SZ"]), 1)
                for w in ("ZUCI1", "ZUCI2", "ZUCI3"):
                    self.assertIn(r["KW_SZ"], r[w], "a word without its character")
                self.assertIn(r["ZXJG"], ("独体字", "左右结构", "上下结构", "半包围结构", "全包围结构",
                                          "左中右结构", "上中下结构", "品字形结构"))
                for f in ("VIDEO_PATH", "SZURL"):
                    self.assertTrue(r[f].startswith("/") and r[f].endswith("/"), f)
                self.assertNotIn(r["ID"], ids, "ID used twice")
                ids.add(r["ID"])

    def test_lessons_with_characters(self):
        cases = self.chars["cases"]
        self.assertEqual(self.chars["key"], ["material_id", "lesson_code"])
        self.assertGreaterEqual(len(cases), 3)
        all_codes = {l["KWURL"] for recs in self.catalog["cases"].values() for l in recs}
        titles = {l["KWURL"]: l["KEWEN"] for recs in self.catalog["cases"].values() for l in recs}
        for case, recs in cases.items():
            code = case.split("|")[1]
            with self.subTest(lesson=code):
                self.assertIn(code, all_codes, "a lesson missing from the catalogue")
                for r in recs:
                    self.assertEqual(r["KWURL"], code)
                    self.assertEqual(r["KEWEN"], titles[code])
                for m in self.materials:
                    self.assertIs(answer(self.chars, material_id=m["vid"], lesson_code=code), recs)
        self.assertTrue(any(len(recs) > 7 for recs in cases.values()))

    def test_polyphones_and_varied_flags(self):
        poly = [r for r in self.records if r["DUOYINZI"] == "1"]
        self.assertTrue(poly)
        for r in poly:
            with self.subTest(char=r["KW_SZ"]):
                self.assertGreater(len({r["PINYIN"], r["PINYIN2"], r["PINYIN3"]} - {""}), 1)
        for f in self.FLAGS:
            with self.subTest(flag=f):
                self.assertEqual({r[f] for r in self.records}, {0, 1})
        only_brush = [r for r in self.records if r["is_maobi"] == 1 and
                      all(r[f] == 0 for f in ("is_fenbi", "is_gangbi", "is_swjz", "is_bishun", "is_qianbi"))]
        self.assertTrue(only_brush, "no character with the brush video alone")

    def test_pinyin_is_readable_by_the_voice(self):
        words = self.chars.get("_pinyin", {})
        for r in self.records:
            for i, f in enumerate(("PINYIN", "PINYIN2", "PINYIN3")):
                with self.subTest(char=r["KW_SZ"], field=f):
                    syl = gen_media.numbered_pinyin(r[f]).split()
                    self.assertEqual(len(syl), 1)
                    self.assertRegex(syl[0], SYLLABLE_RE)
                    word = r["ZUCI%d" % (i + 1)]
                    self.assertIn(word, words)
                    ws = words[word].split()
                    self.assertEqual(len(ws), len(word))
                    for s in ws:
                        self.assertRegex(s, SYLLABLE_RE)
                    # The reading given for word i is the character's reading inside that word.
                    self.assertIn(gen_media.numbered_pinyin(r[f]).rstrip("5"),
                                  [s.rstrip("5") for s, c in zip(ws, word) if c == r["KW_SZ"]])

    def test_lesson_reading(self):
        doc = op("pc/v1/material/lesson/audio")
        self.assertTrue(doc["cases"])
        reading = doc.get("_reading", {})
        for case, rec in doc["cases"].items():
            with self.subTest(lesson=case):
                for f in ("KEWEN", "KWURL", "text_video_url", "content"):
                    self.assertIsInstance(rec.get(f), str, f)
                self.assertFalse(rec["text_video_url"].startswith("/"))
                self.assertIn(rec["KWURL"], {r["KWURL"] for r in self.records})
                lines = [l for l in rec["content"].split("\n") if l]
                self.assertGreater(len(lines), 2)
                stamps = []
                for l in lines:
                    m = LRC_RE.match(l)
                    self.assertIsNotNone(m, l)
                    mm, ss = m.group(1).split(":")[-2:]
                    stamps.append(int(mm) * 60 + float(ss))
                self.assertEqual(stamps, sorted(stamps))
                self.assertEqual(len(set(stamps)), len(stamps))
                self.assertEqual(len(reading.get(rec["text_video_url"], [])), len(lines))

    def test_calligraphy_authors(self):
        doc = op("pc/v1/material/character/enjoy")
        for r in self.records:
            if r["is_shufa"] != 1:
                continue
            with self.subTest(char=r["KW_SZ"]):
                rec = answer(doc, character=r["KW_SZ"])
                self.assertIsNotNone(rec)
                self.assertEqual(rec["word"], r["KW_SZ"])
                self.assertRegex(rec["file"], r"^[a-z0-9_]+$")
                for n in range(1, 6):
                    names = [x for x in rec["author%d" % n].split("/") if x]
                    self.assertTrue(names, "author%d" % n)


class LibraryTest(unittest.TestCase):
    """Strokes, radicals, families, calligraphy classroom, posture, classics and the service switches."""

    SUB_TEXT = ["id", "cate", "cate_name", "cate_img", "sub_cate", "sub_cate_name", "sub_cate_img", "fenbi_url",
                "yingbi_url", "icon_url", "main_url", "created_at", "updated_at"]

    def check_sub(self, s):
        for f in self.SUB_TEXT:
            self.assertIsInstance(s.get(f), str, f)
        self.assertIsInstance(s["sort"], int)
        self.assertTrue(s["text_content"] and all(isinstance(t, str) for t in s["text_content"]))
        for f in ("fenbi_url", "yingbi_url", "icon_url", "main_url"):
            self.assertIsNotNone(gen_media.media_path(s[f]), f)

    def test_basic_strokes(self):
        cats = answer(op("pc/v2/bihua/jbbh"), bihua_code="heng")["list"]
        self.assertEqual([c["cate"] for c in cats], ["heng", "shu", "pie", "na", "dian", "ti", "zhe", "gou"])
        self.assertEqual([c["cate_name"] for c in cats], list("横竖撇捺点提折钩"))
        for c in cats:
            with self.subTest(cate=c["cate"]):
                self.assertGreaterEqual(len(c["sub_cate"]), 2)
                for s in c["sub_cate"]:
                    self.check_sub(s)
                    self.assertEqual(s["cate"], c["cate"])

    def test_compound_strokes(self):
        items = answer(op("pc/v2/bihua/fhbh"), bihua_code="")["list"]
        self.assertGreater(len(items), 6)
        for s in items:
            with self.subTest(stroke=s["sub_cate_name"]):
                self.check_sub(s)

    def test_radicals(self):
        doc = op("pc/v1/yingbi/pianpang/list")
        for code in ("zitou", "zidi", "zpp", "ypp", "baowei"):
            with self.subTest(kind=code):
                items = answer(doc, pianpang_code=code)
                self.assertTrue(items)
                for it in items:
                    for f in ("catalogname", "medianame", "paths", "fenbi_url", "bs_img"):
                        self.assertIsInstance(it.get(f), str, f)
                    self.assertTrue(it["fenbi_url"] == "" or it["fenbi_url"].startswith("${"))
                    self.assertFalse(it["paths"].startswith("/") or it["paths"].endswith(".mp4"))

    def test_character_families(self):
        classes = answer(op("pc/v2/tv/class"))["list"]
        self.assertEqual([(c["type"], c["name"]) for c in classes],
                         [("1", "汉字之本"), ("2", "汉字之干"), ("3", "汉字之枝")])
        info = op("pc/v2/tv/class_info")
        for c in classes:
            with self.subTest(type=c["type"]):
                lessons = answer(info, tv_type=c["type"])["list"]
                self.assertTrue(lessons)
                for l in lessons:
                    for f in ("id", "class_type", "directory_type", "directory_name", "url", "cover_url", "title",
                              "set_name"):
                        self.assertIsInstance(l.get(f), str, f)
                    self.assertEqual(l["class_type"], c["type"])
                    self.assertTrue(all(isinstance(w, str) and len(w) == 1 for w in l["words"]))

    def test_calligraphy_classroom(self):
        grades = answer(op("pc/v2/school/shufaketang/category"))["list"]
        self.assertEqual([g["grade"] for g in grades], ["1", "2", "3", "4", "5", "6"])
        info = op("pc/v2/school/shufaketang/category_info")
        disabled = 0
        for g in grades:
            self.assertEqual([b["book"] for b in g["books"]], ["1", "2"])
            for b in g["books"]:
                with self.subTest(grade=g["grade"], book=b["book"]):
                    rec = answer(info, grade=g["grade"], book=b["book"])
                    self.assertTrue(rec["list"])
                    ids = [l["id"] for l in rec["list"]]
                    for l in rec["list"]:
                        for f in ("id", "grade", "book", "title", "url", "grade_name", "book_name"):
                            self.assertIsInstance(l.get(f), str, f)
                        self.assertEqual((l["grade"], l["book"]), (g["grade"], b["book"]))
                    for d in rec.get("disable_id", []):
                        self.assertIn(d, ids)
                        disabled += 1
        self.assertGreater(disabled, 0)

    def test_writing_posture(self):
        topics = [t["type"] for t in answer(op("pc/v1/zishi/list"))]
        self.assertEqual(set(topics), {"jxjj", "zz", "wb", "jz"})
        cat = op("pc/v1/zishi/catalog/list")
        sec = op("pc/v1/zishi/section/list")
        wanted = {"jxjj": {"jx"}, "zz": {"zztj", "zzzd"}, "wb": {"wbtj", "wbzd"}, "jz": {"zsjz"}}
        for t, subs in wanted.items():
            with self.subTest(topic=t):
                self.assertEqual({s["sub_type"] for s in answer(cat, zishi_code=t)}, subs)
                for s in subs:
                    sections = answer(sec, sub_zishi_code=s)
                    self.assertTrue(sections)
                    for x in sections:
                        self.assertTrue(x["url"].endswith(".mp4") and not x["url"].startswith("/"))
                        self.assertIsInstance(x["medianame"], str)

    def test_classics(self):
        works = answer(op("pc/v2/guoxuejingdian/list"))
        self.assertIn("3", [w["id"] for w in works])
        topics = answer(op("pc/v2/guoxuejingdian/offschool/catalog/list"), guoxue_id=3)
        self.assertTrue(topics)
        sent = op("pc/v2/guoxuejingdian/offschool/sentence/list")
        for t in topics:
            with self.subTest(topic=t["name"]):
                self.assertIsInstance(t["id"], int)
                self.assertIsInstance(t["sort"], int)
                self.assertIn(t["is_top"], ("0", "1"))
                secs = answer(sent, guoxue_id=3, class_type=t["type"])
                self.assertTrue(secs)
                for s in secs:
                    for f in ("id", "class_type", "sort", "like_num", "view_num"):
                        self.assertIsInstance(s[f], int, f)
                    self.assertEqual(str(s["class_type"]), t["type"])
                    self.assertIsNotNone(gen_media.media_path(s["video_url"]))
        cat = op("pc/v2/guoxuejingdian/catalog/list")
        for w in works:
            if w["id"] == "3":
                continue
            with self.subTest(work=w["name"]):
                rows = answer(cat, guoxue_id=w["id"])
                self.assertTrue(rows)
                for r in rows:
                    self.assertIsInstance(r["id"], int)
                    self.assertIn(r["total"], ("教学篇", "修身篇", "处世篇", "治国篇"))

    def test_service_answers(self):
        nets = answer(op("pc/v1/school/network/list"))
        self.assertGreaterEqual(len(nets), 2)
        for n in nets:
            self.assertRegex(n["url"], r"^\$\{HOST\}/[A-Za-z0-9_-]+$")
        v = answer(op("pc/v1/school/version"))
        for f in ("id", "name", "type", "content", "url", "version", "version_code", "is_force", "created_time"):
            self.assertIsInstance(v[f], str, f)
        self.assertLessEqual(int(v["version_code"]), 126, "the sample must not ask the client to update")
        self.assertIn("is_show", answer(op("pc/v1/material/check/qianbi")))
        course = answer(op("pc/v2/config/course"))
        self.assertEqual(set(course), {"is_maobi_show", "is_qianbi_show", "is_gangbi_show", "is_fenbi_show",
                                       "is_tessaly_show", "is_shufa_show"})
        pop = answer(op("pc/v2/school/pop"))
        self.assertIsNotNone(gen_media.media_path(pop["img"]))
        self.assertIsInstance(pop["is_pop"], int)
        for name, field in (("pc/v1/class/grade/list", "grade_name"), ("pc/v1/class/class/list", "class_name")):
            rows = answer(op(name))
            self.assertTrue(rows)
            self.assertTrue(all(isinstance(r["id"], str) and r[field] for r in rows))


class SeedTest(unittest.TestCase):
    def test_demo_teacher_classes_and_homework(self):
        seed = load("seed.json")
        t = seed["teachers"][0]
        self.assertRegex(t["username"], r"^1\d{10}$")
        self.assertGreaterEqual(len(t["password"]), 8)
        grades = {r["id"] for r in answer(op("pc/v1/class/grade/list"))}
        classes = {r["id"] for r in answer(op("pc/v1/class/class/list"))}
        mine = [c for c in seed["classes"] if c["teacher"] == t["username"]]
        self.assertGreaterEqual(len(mine), 2)
        uids = []
        graded = ungraded = 0
        lessons = {l["KWURL"] for recs in op("pc/v1/material/catalog/list")["cases"].values() for l in recs}
        for c in mine:
            with self.subTest(cls=c["banji_code"]):
                self.assertIn(c["grade_id"], grades)
                self.assertIn(c["class_id"], classes)
                self.assertTrue(c["members"])
                members = {m["uid"] for m in c["members"]}
                uids += list(members)
                for hw in c["homework"]:
                    self.assertIn(hw["lesson_code"], lessons)
                    self.assertIn(hw["type"], ("1", "2"))
                    for s in hw["submissions"]:
                        self.assertIn(s["uid"], members)
                        self.assertTrue(s["files"])
                        if s.get("post_time"):
                            graded += 1
                            self.assertIn(s["star"], range(1, 6))
                            self.assertTrue(s["remark"])
                        else:
                            ungraded += 1
        self.assertEqual(len(uids), len(set(uids)), "student uid used twice")
        self.assertGreater(graded, 0)
        self.assertGreater(ungraded, 0)


class MediaTest(unittest.TestCase):
    """The manifest covers every address of the content, and every entry is made (tiny mode)."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = gen_media.build_manifest(CONTENT).entries

    def test_every_address_of_the_content_is_in_the_manifest(self):
        for rel in content_files():
            doc = load(rel)
            doc = {k: v for k, v in doc.items() if not k.startswith("_")}
            for s in all_strings(doc):
                p = gen_media.media_path(s)
                if p:
                    with self.subTest(address=s):
                        self.assertIn(p, self.manifest)
                        # The server answers these two folders from its data directory, not from the media.
                        self.assertNotIn(p.split("/")[0], ("uploads", "update"))
        seed = load("seed.json")
        for c in seed["classes"]:
            for hw in c["homework"]:
                for s in hw["submissions"]:
                    for f in s["files"]:
                        self.assertIn(f, self.manifest)

    def test_media_of_the_characters(self):
        kinds = {"is_gangbi": "gangbi/g_", "is_fenbi": "fenbi/f_", "is_qianbi": "qianbi/q_", "is_maobi": "maobi/m_",
                 "is_swjz": "swjz/s_"}
        for recs in op("pc/v1/material/character/list")["cases"].values():
            for r in recs:
                with self.subTest(char=r["KW_SZ"]):
                    for flag, stem in kinds.items():
                        p = "%s%s%d.mp4" % (r["VIDEO_PATH"].lstrip("/"), stem, r["ID"])
                        self.assertEqual(p in self.manifest, r[flag] == 1, p)
                    bishun = "word_library/video/primary_school/bishun/d_%s.mp4" % r["KW_SZ"]
                    if r["is_bishun"]:
                        self.assertIn(bishun, self.manifest)
                    audio = "%s%d" % (r["SZURL"].lstrip("/"), r["ID"])
                    for suffix in ("", "_1", "_2", "_3"):
                        self.assertEqual(self.manifest[audio + suffix + ".mp3"]["kind"], "speech")
        for i in range(1, 7):
            self.assertIn("klxz_data/common/music/%d.mp3" % i, self.manifest)
        for rec in answer_all(op("pc/v1/material/lesson/audio")):
            self.assertEqual(self.manifest[rec["text_video_url"]]["kind"], "reading")
        for items in op("pc/v1/yingbi/pianpang/list")["cases"].values():
            for it in items:
                self.assertIn("klxz_data/common/%s.mp4" % it["paths"], self.manifest)
        for sections in op("pc/v1/zishi/section/list")["cases"].values():
            for s in sections:
                self.assertIn("klxz_data/common/" + s["url"], self.manifest)

    def test_calligraphy_pictures_follow_the_authors(self):
        doc = op("pc/v1/material/character/enjoy")
        rec = answer(doc, character="天")
        for n in range(1, 6):
            names = [x for x in rec["author%d" % n].split("/") if x]
            for j in range(1, len(names) + 2):
                p = "klxz_data/common/shufaxinshang/%s/%d/%d.png" % (rec["file"], n, j)
                self.assertEqual(p in self.manifest, j <= len(names), p)

    def test_numbered_pinyin(self):
        cases = [("tiān", "tian1"), ("dì", "di4"), ("de", "de5"), ("lǜ", "lü4"), ("nǚ", "nü3"),
                 ("màn màn de", "man4 man4 de5"), ("xiao3", "xiao3")]
        for given, want in cases:
            with self.subTest(pinyin=given):
                self.assertEqual(gen_media.numbered_pinyin(given), want)

    def test_tiny_generation_makes_every_entry_once(self):
        out = tempfile.mkdtemp(prefix="tsy-media-test-")
        try:
            r = subprocess.run([sys.executable, GEN, "--tiny", "--out", out, "--content", CONTENT],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(r.returncode, 0, r.stderr.decode("utf-8", "replace"))
            for path, e in sorted(self.manifest.items()):
                with self.subTest(path=path):
                    full = os.path.join(out, path)
                    self.assertTrue(os.path.isfile(full))
                    with open(full, "rb") as f:
                        head = f.read(16)
                    ext = os.path.splitext(path)[1]
                    if ext == ".png":
                        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                    elif ext in (".jpg", ".jpeg"):
                        self.assertEqual(head[:3], b"\xff\xd8\xff")
                    elif ext == ".zip":
                        self.assertEqual(head[:4], b"PK\x03\x04")
                    for n in e.get("frames", []):
                        with open("%s.vframe-%d.jpg" % (full, n), "rb") as f:
                            self.assertEqual(f.read(3), b"\xff\xd8\xff")
            # Streams of a sample of each audio/video kind, read back by ffprobe.
            probes = {}
            for path, e in self.manifest.items():
                probes.setdefault(e["kind"], path)
            for kind in ("video", "speech", "reading", "music"):
                with self.subTest(kind=kind):
                    streams = probe(os.path.join(out, probes[kind]))
                    codecs = sorted(s["codec_name"] for s in streams["streams"])
                    self.assertEqual(codecs, ["aac", "h264"] if kind == "video" else ["mp3"])
                    self.assertGreater(float(streams["format"]["duration"]), 0.2)
            reading = probe(os.path.join(out, probes["reading"]))
            stamps = self.manifest[probes["reading"]]["stamps"]
            self.assertGreaterEqual(float(reading["format"]["duration"]), stamps[-1][0])

            # A second run finds everything in place.
            before = {p: os.path.getmtime(os.path.join(out, p)) for p in self.manifest}
            r = subprocess.run([sys.executable, GEN, "--tiny", "--out", out, "--content", CONTENT],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(r.returncode, 0)
            self.assertIn(b", 0 files made", r.stdout)
            self.assertEqual(before, {p: os.path.getmtime(os.path.join(out, p)) for p in self.manifest})

            # A file whose entry changed is made again, and only that one; so is a file of the other mode.
            changed = tempfile.mkdtemp(prefix="tsy-content-test-")
            try:
                shutil.copytree(CONTENT, changed, dirs_exist_ok=True)
                cl = os.path.join(changed, "api", "pc", "v1", "material", "character", "list.json")
                with open(cl, encoding="utf-8") as f:
                    doc = json.load(f)
                first = next(iter(doc["cases"].values()))[0]
                doc["_pinyin"][first["ZUCI1"]] = "ni3 hao3"
                with open(cl, "w", encoding="utf-8") as f:
                    json.dump(doc, f, ensure_ascii=False)
                words = {"%s%d_%d.mp3" % (r["SZURL"].lstrip("/"), r["ID"], i)
                         for recs in doc["cases"].values() for r in recs for i in (1, 2, 3)
                         if r["ZUCI%d" % i] == first["ZUCI1"]}
                with open(os.path.join(out, gen_media.INDEX_FILE), encoding="utf-8") as f:
                    index = json.load(f)
                index["avatars/teacher.png"] = "made in another mode"
                with open(os.path.join(out, gen_media.INDEX_FILE), "w", encoding="utf-8") as f:
                    json.dump(index, f)
                r = subprocess.run([sys.executable, GEN, "--tiny", "--out", out, "--content", changed],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(r.returncode, 0, r.stderr.decode("utf-8", "replace"))
                after = {p: os.path.getmtime(os.path.join(out, p)) for p in self.manifest}
                self.assertEqual({p for p in before if before[p] != after[p]}, words | {"avatars/teacher.png"})
            finally:
                shutil.rmtree(changed, ignore_errors=True)
        finally:
            shutil.rmtree(out, ignore_errors=True)


def answer_all(doc):
    return list((doc.get("cases") or {}).values()) + ([doc["default"]] if "default" in doc else [])


def probe(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_name", "-of", "json",
                        path], stdout=subprocess.PIPE, check=True)
    return json.loads(r.stdout.decode())


if __name__ == "__main__":
    unittest.main(verbosity=2)
