#!/usr/bin/env python3
"""Checks the layering of the source tree.

1. A folder includes project headers only from its own layer or lower ones:
   common < money < db < session < widgets, pos < photos < catalogue < ledger < desk < counter < reports
   < labels < mail < options < exchange < backup < demo < app.
   (desk creates or extends a rental; counter is the rest of the till and may
   use desk, never the reverse.)
2. Operation libraries (every rk_* library except the *_ui ones and the
   widget helpers) include no Qt Widgets header and no window header.

Usage: check_layers.py SOURCE_DIR   (exit 1 and a list of faults)
       check_layers.py --selftest   (the checker finds faults planted in a small tree)
"""
import glob
import os
import re
import sys
import tempfile

RANK = {"common": 0, "money": 1, "db": 2, "session": 3, "widgets": 4, "pos": 4, "photos": 4.5,
        "catalogue": 5, "ledger": 5.5, "desk": 6, "counter": 7, "reports": 7.2, "labels": 7.25,
        "mail": 7.3, "options": 7.5, "exchange": 7.6, "backup": 7.7, "demo": 7.8, "app": 8}
SKIP_DIRS = {"build", "tests", "testsupport", "testmain", "bench", ".git", "docs", "scripts", ".ci"}
WIDGET_LIBS = {"rk_widgets", "rk_app", "rk_testsupport", "rk_testmain", "rk_pos_testsupport"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
ADD_LIBRARY = re.compile(r'add_library\(\s*(\w+)\s+STATIC\s+([^)]*)\)', re.S)
FALLBACK_WIDGETS = {"QWidget", "QDialog", "QMainWindow", "QMessageBox", "QPushButton", "QLineEdit", "QLabel",
                    "QApplication", "QTableWidget", "QTableView", "QComboBox", "QCheckBox", "QLayout",
                    "QVBoxLayout", "QHBoxLayout", "QFormLayout", "QGridLayout", "QSpinBox", "QDateEdit"}


def widget_headers():
    names = set()
    for d in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
        names.update(os.listdir(d))
    return names or FALLBACK_WIDGETS


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        for f in filenames:
            if f.endswith((".h", ".cpp")):
                yield os.path.join(dirpath, f)


def libraries(root):
    """{library name: [source paths relative to root]} from the CMakeLists files."""
    libs = {}
    for cm in glob.glob(os.path.join(root, "**", "CMakeLists.txt"), recursive=True):
        rel_dir = os.path.relpath(os.path.dirname(cm), root)
        if rel_dir.split(os.sep)[0] in SKIP_DIRS:
            continue
        text = open(cm, encoding="utf-8").read()
        for name, body in ADD_LIBRARY.findall(text):
            files = [w for w in body.split() if w.endswith((".h", ".cpp"))]
            libs[name] = [os.path.normpath(os.path.join(rel_dir, f)) for f in files]
    return libs


def check(root):
    faults = []
    qt_widgets = widget_headers()
    for path in sources(root):
        rel = os.path.relpath(path, root)
        top = rel.split(os.sep)[0]
        if top not in RANK:
            continue
        for kind, inc in INCLUDE.findall(open(path, encoding="utf-8").read()):
            if kind != '"':
                continue
            target = inc.split("/")[0]
            if target not in RANK or target == top:
                continue
            if RANK[target] > RANK[top] or (RANK[target] == RANK[top]):
                faults.append(f"{rel}: {top} may not include {inc}")

    libs = libraries(root)
    ui_headers = {f for name, files in libs.items() if name.endswith("_ui") or name in WIDGET_LIBS
                  for f in files if f.endswith(".h")}
    for name, files in libs.items():
        if name.endswith("_ui") or name in WIDGET_LIBS:
            continue
        for rel in files:
            path = os.path.join(root, rel)
            if not os.path.exists(path):
                continue
            for kind, inc in INCLUDE.findall(open(path, encoding="utf-8").read()):
                base = inc.split("/")[-1]
                if kind == "<" and (base in qt_widgets or inc.startswith("QtWidgets")):
                    faults.append(f"{rel}: operation library {name} includes the widget header <{inc}>")
                if kind == '"' and (os.path.normpath(inc) in ui_headers or inc.startswith("widgets/")):
                    faults.append(f"{rel}: operation library {name} includes the window header \"{inc}\"")
    return faults


def selftest():
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            open(os.path.join(root, rel), "w", encoding="utf-8").write(text)
        write("db/query.h", '#include "app/mainwindow.h"\n')
        write("desk/rent.h", '#include "counter/returns.h"\n#include "db/query.h"\n')
        write("counter/returns.h", '#include "desk/rent.h"\n')
        write("counter/ops.cpp", "#include <QPushButton>\n#include \"counter/returnwindow.h\"\n")
        write("counter/returnwindow.h", "#include <QDialog>\n")
        write("counter/CMakeLists.txt",
              "add_library(rk_returns STATIC ops.cpp returns.h)\nadd_library(rk_returns_ui STATIC returnwindow.h)\n")
        found = check(root)
        expected = ["db/query.h: db may not include app/mainwindow.h",
                    "desk/rent.h: desk may not include counter/returns.h",
                    "counter/ops.cpp: operation library rk_returns includes the widget header <QPushButton>",
                    'counter/ops.cpp: operation library rk_returns includes the window header "counter/returnwindow.h"']
        missing = [e for e in expected if e not in found]
        extra = [f for f in found if f not in expected]
        if missing or extra:
            print("self-test failed\nmissing:", missing, "\nunexpected:", extra)
            return 1
        print("self-test: every planted fault found")
        return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--selftest":
        return selftest()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for f in faults:
        print(f)
    print(f"{len(faults)} layering faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
