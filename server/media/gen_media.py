#!/usr/bin/env python3
"""Makes the media files that the sample content refers to.

Reads the content folder (api/**.json and seed.json), derives one manifest entry per media file and
produces the missing ones with ffmpeg, espeak-ng and the CJK fonts of the system. Files already present
are kept, so a second run only makes what is new. "--tiny" makes small, short files for tests.
"""

import argparse
import concurrent.futures
import hashlib
import io
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile

PLACEHOLDER_RE = re.compile(r"^\$\{(BASE|VIDEO)\}/([^?#]*)")
INDEX_FILE = ".tsy-media-index.json"
SANS = "Noto Sans CJK SC"
SERIF = "Noto Serif CJK SC"

# Fonts tried in turn for the pictures of each script (regular, running, cursive, clerical, seal).
SCRIPT_NAMES = ["楷书", "行书", "草书", "隶书", "篆书"]
SCRIPT_FONTS = [
    ["AR PL UKai CN", "AR PL KaitiM GB", "LXGW WenKai"],
    ["LXGW WenKai", "AR PL UKai CN", "AR PL KaitiM GB"],
    ["AR PL KaitiM GB", "LXGW WenKai", "AR PL UKai CN"],
    ["Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Micro Hei"],
    ["AR PL UMing CN", "Noto Serif CJK SC", "Noto Sans CJK SC"],
]
HAND_FONTS = ["AR PL UKai CN", "LXGW WenKai", "AR PL KaitiM GB"]

# Character video kinds: folder, file prefix, caption, background, ink.
CHAR_VIDEO_KINDS = [
    ("is_gangbi", "gangbi/", "g", "钢笔书写", "0xffffff", "0x1a1a1a"),
    ("is_fenbi", "fenbi/", "f", "粉笔书写", "0x2f4f3a", "0xf5f5f0"),
    ("is_qianbi", "qianbi/", "q", "铅笔书写", "0xf4f4f4", "0x555555"),
    ("is_maobi", "maobi/", "m", "毛笔书写", "0xf6efe0", "0x111111"),
    ("is_swjz", "swjz/", "s", "说文解字", "0xf3e5c0", "0x7a3b10"),
]
TONE_MARKS = {
    "ā": ("a", 1), "á": ("a", 2), "ǎ": ("a", 3), "à": ("a", 4),
    "ē": ("e", 1), "é": ("e", 2), "ě": ("e", 3), "è": ("e", 4),
    "ī": ("i", 1), "í": ("i", 2), "ǐ": ("i", 3), "ì": ("i", 4),
    "ō": ("o", 1), "ó": ("o", 2), "ǒ": ("o", 3), "ò": ("o", 4),
    "ū": ("u", 1), "ú": ("u", 2), "ǔ": ("u", 3), "ù": ("u", 4),
    "ǖ": ("ü", 1), "ǘ": ("ü", 2), "ǚ": ("ü", 3), "ǜ": ("ü", 4),
}


def numbered_pinyin(text):
    """"tiān dì" -> "tian1 di4"; a syllable without a mark gets the neutral tone 5."""
    out = []
    for syl in text.split():
        tone = 5
        plain = ""
        for ch in syl:
            if ch in TONE_MARKS:
                base, tone = TONE_MARKS[ch]
                plain += base
            else:
                plain += ch
        if plain and plain[-1].isdigit():
            out.append(plain)
        else:
            out.append(plain + str(tone))
    return " ".join(out)


def media_path(value):
    """Path inside the media directory of a full address written with a placeholder, else None."""
    if not isinstance(value, str):
        return None
    m = PLACEHOLDER_RE.match(value)
    if not m or not m.group(2):
        return None
    return m.group(2)


def seed_of(text):
    return int(hashlib.md5(text.encode("utf-8")).hexdigest()[:8], 16)


# ---------------------------------------------------------------------------------------------- manifest

class Manifest:
    def __init__(self):
        self.entries = {}

    def add(self, path, kind, **params):
        path = path.lstrip("/")
        if path in self.entries:
            # The same file named twice keeps the first description, but a video may gain cover frames.
            if kind == "video" and "frames" in params:
                old = self.entries[path]
                old["frames"] = sorted(set(old.get("frames", [])) | set(params["frames"]))
            return
        entry = {"path": path, "kind": kind}
        entry.update(params)
        self.entries[path] = entry

    def sorted(self):
        return [self.entries[k] for k in sorted(self.entries)]


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def api_file(content, rel):
    p = os.path.join(content, "api", rel + ".json")
    return load_json(p) if os.path.exists(p) else None


def answers(doc):
    """Every answer of an operation file: its cases and its default."""
    if doc is None:
        return []
    out = list((doc.get("cases") or {}).values())
    if "default" in doc:
        out.append(doc["default"])
    return out


def walk_strings(node, ctx=None):
    """Yields (string, enclosing object) for every string under node."""
    if isinstance(node, dict):
        for v in node.values():
            if isinstance(v, str):
                yield v, node
            else:
                yield from walk_strings(v, node)
    elif isinstance(node, list):
        for v in node:
            if isinstance(v, str):
                yield v, ctx
            else:
                yield from walk_strings(v, ctx)


def label_of(obj):
    if not isinstance(obj, dict):
        return ""
    for k in ("title", "sub_cate_name", "directory_name", "medianame", "section", "name", "cate_name",
              "nickname", "word"):
        v = obj.get(k)
        if isinstance(v, str) and v:
            return v
    return ""


def first_cjk(text, default="字"):
    for ch in text or "":
        if "\u3400" <= ch <= "\u9fff" or ch >= "\U00020000":
            return ch
    return default


def build_manifest(content):
    m = Manifest()

    # Characters of the lessons: videos by flag, stroke order, pronunciation of the character and its words.
    doc = api_file(content, "pc/v1/material/character/list")
    words_py = (doc or {}).get("_pinyin", {})
    lesson_chars = {}
    for recs in answers(doc):
        for r in recs if isinstance(recs, list) else [recs]:
            c = r["KW_SZ"]
            lesson_chars.setdefault(r["KWURL"], [])
            if c not in lesson_chars[r["KWURL"]]:
                lesson_chars[r["KWURL"]].append(c)
            py = r.get("PINYIN", "")
            cap2 = "%s  %s" % (c, py)
            for flag, folder, prefix, caption, bg, ink in CHAR_VIDEO_KINDS:
                if int(r.get(flag, 0) or 0) == 1:
                    m.add("%s%s%s_%s.mp4" % (r["VIDEO_PATH"], folder, prefix, r["ID"]), "video",
                          glyph=c, caption=caption, subtitle=cap2, bg=bg, ink=ink, frames=[5])
            if int(r.get("is_bishun", 0) or 0) == 1:
                m.add("word_library/video/primary_school/bishun/d_%s.mp4" % c, "video",
                      glyph=c, caption="笔顺演示", subtitle=cap2, bg="0xffffff", ink="0xc0392b", frames=[5])
            base = "%s%s" % (r["SZURL"], r["ID"])
            m.add(base + ".mp3", "speech", pinyin=numbered_pinyin(py))
            char_py = [r.get("PINYIN", ""), r.get("PINYIN2", ""), r.get("PINYIN3", "")]
            for i in range(3):
                w = r.get("ZUCI%d" % (i + 1), "")
                if not w:
                    continue
                p = words_py.get(w)
                if not p:
                    p = numbered_pinyin(char_py[i] or char_py[0])
                m.add("%s_%d.mp3" % (base, i + 1), "speech", pinyin=p)

    # Background music of the character page.
    for i in range(1, 7):
        m.add("klxz_data/common/music/%d.mp3" % i, "music", index=i)

    # Calligraphy pictures: one per author and script.
    doc = api_file(content, "pc/v1/material/character/enjoy")
    for rec in answers(doc):
        if not isinstance(rec, dict) or "file" not in rec:
            continue
        for s in range(5):
            names = [n for n in str(rec.get("author%d" % (s + 1), "")).split("/") if n]
            for j, name in enumerate(names):
                m.add("klxz_data/common/shufaxinshang/%s/%d/%d.png" % (rec["file"], s + 1, j + 1), "calligraphy",
                      glyph=rec.get("word", ""), script=s, index=j, author=name)

    # Lesson reading aloud: one recording per lesson, timed by its LRC text.
    doc = api_file(content, "pc/v1/material/lesson/audio")
    reading = (doc or {}).get("_reading", {})
    for rec in answers(doc):
        if isinstance(rec, dict) and rec.get("text_video_url"):
            stamps = []
            for line in re.split(r"\r?\n", rec.get("content", "")):
                mm = re.match(r"^\[((\d{2}):)?(\d{2}):(\d{2})\.(\d{2})\](.*)", line)
                if mm:
                    h = int(mm.group(2) or 0)
                    stamps.append((h * 3600 + int(mm.group(3)) * 60 + int(mm.group(4)) + int(mm.group(5)) / 100.0,
                                   mm.group(6)))
            lines = reading.get(rec["text_video_url"], [])
            m.add(rec["text_video_url"], "reading", stamps=stamps, pinyin=lines)

    # Radicals: video by path, picture of the radical.
    doc = api_file(content, "pc/v1/yingbi/pianpang/list")
    glyphs = (doc or {}).get("_glyphs", {})
    for kind, items in ((doc or {}).get("cases") or {}).items():
        for it in items:
            code = it["paths"].rsplit("/", 1)[-1]
            g, ex = (glyphs.get(kind, {}).get(code) or [first_cjk(it["medianame"]), ""])
            if not it.get("fenbi_url"):
                m.add("klxz_data/common/%s.mp4" % it["paths"], "video", glyph=g, caption=it["medianame"],
                      subtitle="%s-%s  例字：%s" % (it["catalogname"], it["medianame"], ex), bg="0xfdf6e3",
                      ink="0x2c3e50", font=SERIF, frames=[5])
            p = media_path(it.get("bs_img"))
            if p:
                m.add(p, "picture", glyph=g, caption=it["medianame"], font=SERIF, w=150, h=150)

    # Strokes: two videos, an icon and a main picture per stroke; one picture per category.
    for rel in ("pc/v2/bihua/jbbh", "pc/v2/bihua/fhbh"):
        doc = api_file(content, rel)
        for ans in answers(doc):
            for item in ans.get("list", []):
                subs = item.get("sub_cate") if isinstance(item.get("sub_cate"), list) else [item]
                if isinstance(item.get("sub_cate"), list):
                    p = media_path(item.get("cate_img"))
                    if p:
                        m.add(p, "picture", glyph=item["cate_name"], caption=item["cate_name"], w=150, h=150)
                for s in subs:
                    ex = ""
                    for t in s.get("text_content", []):
                        if t.startswith("例字："):
                            ex = t[3:]
                    g = first_cjk(ex, s["sub_cate_name"][0])
                    for key, cap, bg, ink in (("fenbi_url", "粉笔示范", "0x2f4f3a", "0xf5f5f0"),
                                              ("yingbi_url", "钢笔示范", "0xffffff", "0x1a1a1a")):
                        p = media_path(s.get(key))
                        if p:
                            m.add(p, "video", glyph=g, caption="%s · %s" % (s["sub_cate_name"], cap),
                                  subtitle="例字：" + ex, bg=bg, ink=ink, frames=[5])
                    for key, w, h in (("icon_url", 150, 150), ("sub_cate_img", 150, 150), ("main_url", 480, 360)):
                        p = media_path(s.get(key))
                        if p:
                            m.add(p, "picture", glyph=g, caption=s["sub_cate_name"], w=w, h=h)

    # Character families.
    for ans in answers(api_file(content, "pc/v2/tv/class")):
        for c in ans.get("list", []):
            p = media_path(c.get("banner"))
            if p:
                m.add(p, "picture", glyph=c["name"], caption=c.get("family_name", ""), w=600, h=200)
    for ans in answers(api_file(content, "pc/v2/tv/class_info")):
        for it in ans.get("list", []):
            p = media_path(it.get("url"))
            if p:
                words = it.get("words") or []
                m.add(p, "video", glyph=(words[0] if words else first_cjk(it["directory_name"])),
                      caption=it.get("set_name", "") + " · " + it["directory_name"], subtitle=" ".join(words),
                      bg="0xeaf4fb", ink="0x1f4e79", frames=[5])

    # Calligraphy classroom.
    for ans in answers(api_file(content, "pc/v2/school/shufaketang/category_info")):
        for it in ans.get("list", []):
            p = media_path(it.get("url"))
            if p:
                m.add(p, "video", glyph="书", caption="%s%s" % (it["grade_name"], it["book_name"]),
                      subtitle=it["title"], bg="0xf6efe0", ink="0x8b0000", frames=[5])

    # Writing posture: relative section addresses under klxz_data/common/.
    for ans in answers(api_file(content, "pc/v1/zishi/section/list")):
        for it in ans:
            url = it.get("url", "")
            if url and not url.startswith("http://") and not url.startswith("${"):
                m.add("klxz_data/common/" + url, "video", glyph="姿", caption="写字姿势", subtitle=it["medianame"],
                      bg="0xfff4be", ink="0x3cb07e", frames=[5])

    # Classics.
    doc = api_file(content, "pc/v2/guoxuejingdian/catalog/list")
    for ans in answers(doc):
        for row in ans:
            p = media_path(row.get("path"))
            if p:
                m.add(p, "video", glyph=first_cjk(row["section"]), caption="%s · %s" % (row["total"], row["outline"]),
                      subtitle=row["section"], bg="0xf3e5c0", ink="0x5b2c06", frames=[8])
    for ans in answers(api_file(content, "pc/v2/guoxuejingdian/offschool/sentence/list")):
        for it in ans:
            p = media_path(it.get("video_url"))
            if p:
                m.add(p, "video", glyph=first_cjk(it["title"]), caption="经典诵读", subtitle=it["title"],
                      bg="0xf3e5c0", ink="0x5b2c06", frames=[8])

    # Seed: avatars and photographed homework pages.
    seed_path = os.path.join(content, "seed.json")
    if os.path.exists(seed_path):
        seed = load_json(seed_path)
        for t in seed.get("teachers", []):
            p = media_path(t.get("avatar"))
            if p:
                m.add(p, "avatar", name=t.get("nickname", ""))
        for cls in seed.get("classes", []):
            names = {}
            for mem in cls.get("members", []):
                names[mem["uid"]] = mem["nickname"]
                p = media_path(mem.get("avatar"))
                if p:
                    m.add(p, "avatar", name=mem["nickname"])
            for hw in cls.get("homework", []):
                chars = lesson_chars.get(hw.get("lesson_code"), []) or \
                    [c for c in hw.get("title", "") if "\u4e00" <= c <= "\u9fff"]
                for sub in hw.get("submissions", []):
                    for k, f in enumerate(sub.get("files", [])):
                        m.add(f, "photo", name=names.get(sub["uid"], ""), title=hw.get("title", ""),
                              chars=chars, page=k)

    # Whatever else the content names by a full address: pop-up image, update package, ...
    for root, _, files in os.walk(os.path.join(content, "api")):
        for fn in sorted(files):
            if not fn.endswith(".json"):
                continue
            doc = load_json(os.path.join(root, fn))
            for s, obj in walk_strings({k: v for k, v in doc.items() if not k.startswith("_")}):
                p = media_path(s)
                if not p or p in m.entries:
                    continue
                ext = os.path.splitext(p)[1].lower()
                label = label_of(obj)
                if ext == ".mp4":
                    m.add(p, "video", glyph=first_cjk(label), caption=label, subtitle="", bg="0xffffff",
                          ink="0x333333", frames=[5])
                elif ext in (".png", ".jpg", ".jpeg"):
                    m.add(p, "banner" if ext != ".png" else "picture", glyph=first_cjk(label, "迎"),
                          caption=label or "Tessaly校园版", w=1024 if ext != ".png" else 300,
                          h=640 if ext != ".png" else 300)
                elif ext == ".mp3":
                    m.add(p, "speech", pinyin="ni3 hao3")
                elif ext == ".zip":
                    m.add(p, "package", name=os.path.basename(p))
                else:
                    m.add(p, "text", text=label)
    return m


# ---------------------------------------------------------------------------------------------- makers

# ---------------------------------------------------------------------------------------------- makers
#
# Starting ffmpeg costs more than making one small file, so the files are made in batches: every maker
# returns an FfJob (its inputs, its part of one filter graph and its outputs) and a batch runs many of them in
# one ffmpeg process. "@I0@", "@I1@"... stand for the job's input numbers and "@T@" for a label prefix
# unique in the batch. Makers that need no ffmpeg write their file themselves and return None.

class FfJob:
    def __init__(self):
        self.inputs = []     # argument lists, each ending in "-i", source
        self.graph = []      # filter chains
        self.outputs = []    # argument lists, each ending in the output file

    def input(self, *args):
        self.inputs.append(list(args))
        return "@I%d@" % (len(self.inputs) - 1)

    def render(self, first_input, tag):
        def sub(s):
            for k in range(len(self.inputs)):
                s = s.replace("@I%d@" % k, str(first_input + k))
            return s.replace("@T@", tag)
        return ([a for inp in self.inputs for a in inp], [sub(g) for g in self.graph],
                [[sub(a) for a in out] for out in self.outputs])


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], r.stderr.decode("utf-8", "replace")[-800:]))


def ffmpeg():
    return ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"]


def run_ffjobs(jobs):
    cmd = ffmpeg()
    graph = []
    outs = []
    n = 0
    for k, job in enumerate(jobs):
        inputs, chains, outputs = job.render(n, "j%d" % k)
        n += len(job.inputs)
        cmd += inputs
        graph += chains
        outs += outputs
    if graph:
        cmd += ["-filter_complex", ";".join(graph)]
    for o in outs:
        cmd += o
    run(cmd)


def esc_font(name):
    return name.replace("\\", "\\\\").replace(":", "\\:").replace("'", "\\'")


def textfile(tmp, text):
    fd, path = tempfile.mkstemp(dir=tmp, suffix=".txt")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def drawtext(tmp, text, font, size, color, x, y):
    return ("drawtext=font='%s':textfile='%s':fontsize=%s:fontcolor=%s:x=%s:y=%s"
            % (esc_font(font), textfile(tmp, text), size, color, x, y))


def wrap(text, width, max_lines=3):
    """Breaks a text into lines of at most width full-width characters (Latin letters count half)."""
    lines, line, used = [], "", 0.0
    for ch in text:
        cw = 0.5 if ord(ch) < 128 else 1.0
        if used + cw > width and line:
            lines.append(line)
            line, used = "", 0.0
        line += ch
        used += cw
    if line:
        lines.append(line)
    if len(lines) > max_lines:
        lines = lines[:max_lines]
        lines[-1] = lines[-1][:-1] + "…"
    return lines


def make_video(e, out, frames, tiny, tmp):
    w, h, dur, fps = (160, 90, 1, 10) if tiny else (640, 360, 6, 25)
    freq = 330 + seed_of(e["path"]) % 330
    font = e.get("font", SANS)
    job = FfJob()
    v = job.input("-f", "lavfi", "-i", "color=c=%s:s=%dx%d:d=%d:r=%d" % (e["bg"], w, h, dur, fps))
    a = job.input("-f", "lavfi", "-i", "sine=frequency=%d:duration=%d:sample_rate=22050" % (freq, dur))
    parts = [drawtext(tmp, e["glyph"], font, int(h * 0.55), e["ink"], "(w-tw)/2", "h*0.08")]
    # Every text costs a font look-up, so tiny videos carry only the character and the mark.
    if e.get("caption") and not tiny:
        parts.append(drawtext(tmp, e["caption"], SANS, max(8, h // 16), e["ink"], "w*0.03", "h*0.03"))
    if e.get("subtitle") and not tiny:
        size = max(8, h // 14)
        lines = wrap(e["subtitle"], w * 0.9 / size)
        # Long texts grow upwards from above the progress track.
        top = int(h * 0.86 - len(lines) * size * 1.3)
        parts.append(drawtext(tmp, "\n".join(lines), SANS, size, e["ink"], "(w-tw)/2", str(top))
                     + ":line_spacing=%d" % (size // 4))
    # Progress track and a mark that moves along it.
    parts.append("drawbox=x=iw*0.05:y=ih*0.9:w=iw*0.9:h=max(2\\,ih/90):color=0x888888@0.6:t=fill")
    parts.append(drawtext(tmp, "●", SANS, max(8, h // 18), "0x3cb07e", "w*0.05+(w*0.9-tw)*t/%d" % dur,
                          "h*0.9-th/2"))
    labels = "".join("[@T@f%d]" % k for k in range(len(frames)))
    job.graph.append("[%s:v]%s,split=%d[@T@v]%s" % (v, ",".join(parts), len(frames) + 1, labels))
    job.graph.append("[%s:a]volume=0.25,afade=t=in:d=0.2,afade=t=out:st=%g:d=0.3[@T@a]" % (a, dur - 0.3))
    job.outputs.append(["-map", "[@T@v]", "-map", "[@T@a]", "-c:v", "libx264", "-preset", "veryfast",
                        "-crf", "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "48k", "-shortest",
                        "-movflags", "+faststart", "-f", "mp4", out])
    # The cover frame at second n (the last frame of a shorter video) comes from the same pictures.
    for k, (path, n) in enumerate(frames):
        at = min(float(n), dur - 1.0 / fps)
        job.graph.append("[@T@f%d]trim=start=%.3f,setpts=PTS-STARTPTS[@T@g%d]" % (k, at, k))
        job.outputs.append(["-map", "[@T@g%d]" % k, "-frames:v", "1", "-q:v", "4", "-c:v", "mjpeg",
                            "-f", "image2", path])
    return job


def frame_of_existing(video, frames):
    """Cover frames of a video made earlier (a frame offset added to the content later)."""
    dur = probe_duration(video)
    job = FfJob()
    for path, n in frames:
        at = max(0.0, min(float(n), dur - 0.2))
        i = job.input("-ss", "%.2f" % at, "-i", video)
        job.graph.append("[%s:v]null[@T@g%s]" % (i, i.strip("@I")))
        job.outputs.append(["-map", "[@T@g%s]" % i.strip("@I"), "-frames:v", "1", "-q:v", "4", "-c:v", "mjpeg",
                            "-f", "image2", path])
    return job


def mp3_job(wav, out):
    job = FfJob()
    i = job.input("-i", wav)
    job.graph.append("[%s:a]aresample=22050,aformat=channel_layouts=mono[@T@a]" % i)
    job.outputs.append(["-map", "[@T@a]", "-c:a", "libmp3lame", "-b:a", "48k", "-f", "mp3", out])
    return job


def speak(pinyin, wav, speed=130):
    run(["espeak-ng", "-v", "cmn-latn-pinyin", "-s", str(speed), "-w", wav, pinyin])


def read_wav(path):
    with wave.open(path, "rb") as w:
        return w.getframerate(), w.getsampwidth(), w.getnchannels(), w.readframes(w.getnframes())


def write_wav(path, rate, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


def make_speech(e, out, frames, tiny, tmp):
    wav = textfile(tmp, "") + ".wav"
    speak(e["pinyin"] or "a1", wav)
    return mp3_job(wav, out)


def make_reading(e, out, frames, tiny, tmp):
    """The lesson read line by line, each line starting at its LRC time stamp."""
    rate = 22050
    stamps = e["stamps"]
    lines = e.get("pinyin", [])
    data = bytearray(b"\0\0" * int((stamps[0][0] if stamps else 0) * rate))
    for i, (t, _) in enumerate(stamps):
        nxt = stamps[i + 1][0] if i + 1 < len(stamps) else t + 1.0
        slot = int(max(0.1, nxt - t) * rate) * 2
        seg = b""
        py = lines[i] if i < len(lines) else ""
        if py:
            raw = textfile(tmp, "") + ".wav"
            speak(py, raw, 120)
            r, width, ch, frames_ = read_wav(raw)
            if r == rate and width == 2 and ch == 1:
                seg = frames_
        data += seg[:slot] + b"\0" * max(0, slot - len(seg))
    wav = textfile(tmp, "") + ".wav"
    write_wav(wav, rate, bytes(data))
    return mp3_job(wav, out)


def make_music(e, out, frames, tiny, tmp):
    rate = 22050
    rnd = random.Random(e["index"] * 7919)
    scale = [261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25]   # pentatonic, two octaves
    beat = [0.5, 0.45, 0.55, 0.4, 0.6, 0.5][(e["index"] - 1) % 6]
    total = 2.0 if tiny else 24.0
    data = bytearray()
    t = 0.0
    pos = rnd.randrange(len(scale))
    while t < total:
        pos = max(0, min(len(scale) - 1, pos + rnd.choice([-2, -1, -1, 0, 1, 1, 2])))
        f = scale[pos]
        d = beat * rnd.choice([1, 1, 1, 2])
        n = int(d * rate)
        for k in range(n):
            env = min(1.0, k / 400.0) * math.exp(-3.0 * k / n)
            v = env * (0.6 * math.sin(2 * math.pi * f * k / rate) + 0.2 * math.sin(4 * math.pi * f * k / rate))
            data += struct.pack("<h", int(v * 9000))
        t += d
    wav = textfile(tmp, "") + ".wav"
    write_wav(wav, rate, bytes(data))
    return mp3_job(wav, out)


def still(size, bg, vf, out, codec):
    job = FfJob()
    i = job.input("-f", "lavfi", "-i", "color=c=%s:s=%dx%d:d=1" % (bg, size[0], size[1]))
    job.graph.append("[%s:v]%s[@T@p]" % (i, vf))
    job.outputs.append(["-map", "[@T@p]", "-frames:v", "1", "-c:v", codec, "-f", "image2", out])
    return job


def make_calligraphy(e, out, frames, tiny, tmp):
    s = 64 if tiny else 400
    fonts = SCRIPT_FONTS[e["script"]]
    font = fonts[e["index"] % len(fonts)]
    grid = "drawgrid=w=iw/2:h=ih/2:t=1:c=0xc0392b@0.45,drawbox=x=0:y=0:w=iw:h=ih:t=3:c=0xc0392b@0.8"
    parts = [grid, drawtext(tmp, e["glyph"], font, int(s * 0.78), "0x111111", "(w-tw)/2", "(h-th)/2-h*0.04")]
    if not tiny:
        parts.append(drawtext(tmp, "%s · %s" % (e["author"], SCRIPT_NAMES[e["script"]]), SANS, max(6, s // 20),
                              "0x8b0000", "w-tw-w*0.04", "h-th-h*0.03"))
    vf = ",".join(parts)
    return still((s, s), "0xf5ecd7", vf, out, "png")


def make_picture(e, out, frames, tiny, tmp):
    w, h = (max(16, e["w"] // 4), max(16, e["h"] // 4)) if tiny else (e["w"], e["h"])
    font = e.get("font", SANS)
    glyph = e["glyph"]
    size = int(min(h * 0.6, w * 0.8 / max(1, len(glyph))))
    vf = ",".join(["drawbox=x=0:y=0:w=iw:h=ih:t=2:c=0x3cb07e",
                   drawtext(tmp, glyph, font, size, "0x2c3e50", "(w-tw)/2", "(h-th)/2-h*0.08"),
                   drawtext(tmp, e.get("caption", ""), SANS, max(6, h // 10), "0x3cb07e", "(w-tw)/2", "h*0.80")])
    return still((w, h), "0xfffdf5", vf, out, "png")


def make_banner(e, out, frames, tiny, tmp):
    w, h = (128, 80) if tiny else (e["w"], e["h"])
    vf = ",".join(["drawbox=x=iw*0.03:y=ih*0.05:w=iw*0.94:h=ih*0.9:t=4:c=0xffffff@0.8",
                   drawtext(tmp, "欢迎使用 Tessaly校园版", SANS, h // 10, "0xffffff", "(w-tw)/2", "h*0.30"),
                   drawtext(tmp, "同步课堂 · 汉字家族 · 书法课堂 · 国学经典", SANS, h // 20, "0xfff4be",
                            "(w-tw)/2", "h*0.55")])
    return still((w, h), "0x269968", vf, out, "mjpeg")


def make_avatar(e, out, frames, tiny, tmp):
    s = 32 if tiny else 128
    colors = ["0x3cb07e", "0x007bff", "0xfd7e14", "0x6f42c1", "0xe83e8c", "0x17a2b8", "0xdc3545"]
    bg = colors[seed_of(e["name"]) % len(colors)]
    vf = drawtext(tmp, first_cjk(e["name"], "T"), SANS, int(s * 0.55), "0xffffff", "(w-tw)/2", "(h-th)/2")
    return still((s, s), bg, vf, out, "png")


def make_photo(e, out, frames, tiny, tmp):
    cell = 24 if tiny else 110
    cols, rows = (2, 1) if tiny else (6, 7)
    w, h = cell * cols + cell, cell * rows + cell * 2
    rnd = random.Random(seed_of(e["path"]))
    chars = e["chars"] or ["字"]
    start = (e["page"] * rows) % len(chars)
    parts = ["drawgrid=x=%d:y=%d:w=%d:h=%d:t=1:c=0xd9534f@0.55" % (cell // 2, int(cell * 1.5), cell, cell),
             drawtext(tmp, "%s    %s" % (e["name"], e["title"]), SANS, max(6, cell // 4), "0x333333", cell // 2,
                      cell // 2)]
    font = HAND_FONTS[seed_of(e["name"]) % len(HAND_FONTS)]
    for r in range(rows):
        c = chars[(start + r) % len(chars)]
        for k in range(cols):
            x = cell // 2 + k * cell + cell // 2 + rnd.randint(-cell // 12, cell // 12)
            y = int(cell * 1.5) + r * cell + cell // 2 + rnd.randint(-cell // 12, cell // 12)
            # The first cell of a row is the printed model, the others the pupil's hand.
            size = int(cell * (0.72 if k == 0 else 0.62 + rnd.random() * 0.1))
            parts.append(drawtext(tmp, c, SANS if k == 0 else font, size, "0x111111" if k == 0 else "0x1b2a4a",
                                  "%d-tw/2" % x, "%d-th/2" % y))
    # A slight tilt and warm light make it look photographed.
    parts.append("rotate=%.3f:c=0xcfc6b0:ow=iw:oh=ih" % ((rnd.random() - 0.5) * 0.06))
    parts.append("eq=brightness=0.02:saturation=0.9")
    return still((w, h), "0xfbf7ec", ",".join(parts), out, "mjpeg")


def make_package(e, out, frames, tiny, tmp):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("README.txt", "Tessaly校园版 更新包（演示）\n%s\n" % e["name"])
    with open(out, "wb") as f:
        f.write(buf.getvalue())


def make_text(e, out, frames, tiny, tmp):
    with open(out, "w", encoding="utf-8") as f:
        f.write(e.get("text", "") + "\n")


MAKERS = {
    "video": make_video, "speech": make_speech, "reading": make_reading, "music": make_music,
    "calligraphy": make_calligraphy, "picture": make_picture, "banner": make_banner, "avatar": make_avatar,
    "photo": make_photo, "package": make_package, "text": make_text,
}
# Files per ffmpeg process: videos are heavier, so fewer of them go together.
BATCH = {"video": 6}
BATCH_DEFAULT = 24


def part_name(path):
    d, b = os.path.split(path)
    return os.path.join(d, ".%s.part%s" % (b, os.path.splitext(b)[1]))


def fingerprint(e, mode):
    """Changes whenever what the entry would look like changes (its description or the mode)."""
    text = json.dumps(e, sort_keys=True, ensure_ascii=False) + "|" + mode
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def plan(e, out_dir, stale):
    """What of an entry is still to be made: (target or None, [(frame path, offset)...])."""
    target = os.path.join(out_dir, e["path"])
    frames = [("%s.vframe-%d.jpg" % (target, n), n) for n in e.get("frames", [])]
    todo = stale or not os.path.exists(target) or os.path.getsize(target) == 0
    todo_frames = [f for f in frames if todo or not os.path.exists(f[0])]
    return (target if todo else None), todo_frames


def make_batch(items, tiny):
    """Makes a list of (entry, target or None, frames); returns the entries' paths and the files made."""
    tmp = tempfile.mkdtemp(prefix="tsy-media-")
    try:
        jobs = []
        renames = []
        for e, target, frames in items:
            os.makedirs(os.path.dirname(os.path.join(tmp, "x")), exist_ok=True)
            if target:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                part = part_name(target)
                fparts = [(part_name(p), n) for p, n in frames]
                job = MAKERS[e["kind"]](e, part, fparts, tiny, tmp)
                renames.append((part, target))
            else:
                fparts = [(part_name(p), n) for p, n in frames]
                job = frame_of_existing(target_of(e, frames), fparts)
            renames += [(fp, p) for (fp, _), (p, _) in zip(fparts, frames)]
            if job is not None:
                jobs.append((e, job))
        if jobs:
            try:
                run_ffjobs([j for _, j in jobs])
            except RuntimeError:
                # Find the entry at fault so the message names it.
                for e, j in jobs:
                    try:
                        run_ffjobs([j])
                    except RuntimeError as ex:
                        raise RuntimeError("%s: %s" % (e["path"], ex))
                raise
        for part, final in renames:
            os.replace(part, final)
        return [e["path"] for e, _, _ in items], len(renames)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def target_of(e, frames):
    # The video beside its frames: "<video>.vframe-N.jpg".
    return frames[0][0].rsplit(".vframe-", 1)[0]


def probe_duration(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        return float(r.stdout.decode().strip())
    except ValueError:
        return 0.0


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Make the media files of the sample content.")
    ap.add_argument("--content", default=os.path.join(here, "..", "content"), help="content folder")
    ap.add_argument("--out", help="media directory to fill (required unless --list)")
    ap.add_argument("--tiny", action="store_true", help="small, one-second files (for tests)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="ffmpeg processes at the same time")
    ap.add_argument("--list", action="store_true", help="print the manifest as JSON and stop")
    ap.add_argument("--only", help="make only the entries whose path matches this regular expression")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)

    manifest = build_manifest(os.path.abspath(args.content)).sorted()
    if args.only:
        manifest = [e for e in manifest if re.search(args.only, e["path"])]
    if args.list:
        json.dump(manifest, sys.stdout, ensure_ascii=False, indent=1)
        sys.stdout.write("\n")
        return 0
    if not args.out:
        ap.error("--out is required")
    for tool in ("ffmpeg", "ffprobe", "espeak-ng"):
        if shutil.which(tool) is None:
            print("gen_media: %s is missing (scripts/install-deps.sh installs it)" % tool, file=sys.stderr)
            return 2

    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    mode = "tiny" if args.tiny else "full"
    # What each file was made from: a file whose entry changed (or of the other mode) is made again.
    index_path = os.path.join(out, INDEX_FILE)
    try:
        with open(index_path, encoding="utf-8") as f:
            index = json.load(f)
    except (OSError, ValueError):
        index = {}

    by_kind = {}
    wanted = {}
    for e in manifest:
        fp = fingerprint(e, mode)
        wanted[e["path"]] = fp
        target, frames = plan(e, out, index.get(e["path"]) != fp)
        if target or frames:
            index.pop(e["path"], None)
            by_kind.setdefault(e["kind"], []).append((e, target, frames))
    batches = []
    for kind, items in sorted(by_kind.items()):
        size = BATCH.get(kind, BATCH_DEFAULT)
        batches += [items[k:k + size] for k in range(0, len(items), size)]
    # Big batches first, so the pool ends evenly.
    batches.sort(key=lambda b: -len(b) * (4 if b[0][0]["kind"] == "video" else 1))

    made = 0
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for fut in concurrent.futures.as_completed([pool.submit(make_batch, b, args.tiny) for b in batches]):
            try:
                done, n = fut.result()
                made += n
                for p in done:
                    index[p] = wanted[p]
            except Exception as ex:   # report every failure, then fail as a whole
                failed.append(str(ex))
    # Written also after a failure, so that the next run only makes what is missing.
    tmp_index = index_path + ".part"
    with open(tmp_index, "w", encoding="utf-8") as f:
        json.dump(index, f, ensure_ascii=False, sort_keys=True, indent=0)
    os.replace(tmp_index, index_path)
    if failed:
        for msg in failed:
            print("gen_media: %s" % msg, file=sys.stderr)
        return 1
    if not args.quiet:
        print("gen_media: %d entries in the manifest, %d files made, media in %s (%s)"
              % (len(manifest), made, out, mode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
