#!/usr/bin/env python3
"""Checks the built Windows module as a file: a 64-bit GUI program that needs only system
DLLs, with its icon group and its version block, whose versions are 0.0.0.0 whatever the
release (the release's version is the installer's), and without the idle waiter, which
Windows has no use for.
Usage: check_module.py Pellorin.scr"""

import struct
import sys

import pefile

SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "netapi32.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "shell32.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "shlwapi.dll", "winspool.drv", "mpr.dll", "setupapi.dll",
}
ICON_SIZES = [256, 128, 64, 48, 32, 16]
STRINGS = {
    "ProductName": "Pellorin",
    "OriginalFilename": "Pellorin.scr",
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resource(pe, kind, name=None):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            label = str(named.name) if named.name is not None else named.id
            if name is None or label == name:
                data = named.directory.entries[0].data
                return data.lang, data.sublang, pe.get_data(data.struct.OffsetToData, data.struct.Size)
    return None


VERSION = "0.0.0.0"


def main(path):
    version = VERSION
    numbers = [int(n) for n in version.split(".")]
    pe = pefile.PE(path)
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "not a 64-bit module")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], "not a GUI program")

    imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check(imports <= SYSTEM_DLLS, "imports beyond system DLLs: %s" % sorted(imports - SYSTEM_DLLS))
    check("opengl32.dll" in imports and "user32.dll" in imports, "OpenGL or user32 not imported")

    group = resource(pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"], "IDI_ICON1")
    check(group is not None, "no icon group IDI_ICON1")
    if group:
        _, _, data = group
        _, kind, count = struct.unpack_from("<HHH", data)
        entries = [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]
        sizes = [e[0] or 256 for e in entries]
        check(kind == 1 and sizes == ICON_SIZES, "icon sizes %s" % sizes)
        check(all(e[5] == 32 for e in entries), "icon images not all 32-bit")
        for width, *_, icon_id in entries:
            icon = resource(pe, pefile.RESOURCE_TYPE["RT_ICON"], icon_id)
            check(icon is not None, "icon image %d missing" % icon_id)
            if icon:
                is_png = icon[2].startswith(b"\x89PNG")
                check(is_png == (width == 0), "image of %d stored %s" % (width or 256, "as PNG" if is_png else "as bitmap"))

    fixed = pe.VS_FIXEDFILEINFO[0]
    packed = (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
    check((fixed.FileVersionMS, fixed.FileVersionLS) == packed and (fixed.ProductVersionMS, fixed.ProductVersionLS) == packed,
          "fixed version numbers are not %s" % version)
    tables = [table for info in pe.FileInfo[0] if info.Key == b"StringFileInfo" for table in info.StringTable]
    check(len(tables) == 1 and tables[0].LangID == b"040904b0", "string table not US English, Unicode")
    if tables:
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        expected = dict(STRINGS, FileVersion=version, ProductVersion=version)
        for key, value in expected.items():
            check(strings.get(key) == value, "%s is %r" % (key, strings.get(key)))
        others = {k: v for k, v in strings.items() if k not in expected and v}
        check(not others, "other strings not empty: %s" % others)
    with open(path, "rb") as module:
        contents = module.read()
    for text in ("already waits in this session", "does not say when it is idle"):
        check(text.encode("utf-16-le") not in contents and text.encode() not in contents,
              "the idle waiter's text %r is in the module" % text)
    translations = [var.entry for info in pe.FileInfo[0] if info.Key == b"VarFileInfo" for var in info.Var]
    check(translations == [{b"Translation": "0x0409 0x04b0"}], "translation %s" % translations)

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("module checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
