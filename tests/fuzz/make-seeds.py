#!/usr/bin/env python3
"""Writes a seed corpus for each fuzz target into OUTDIR/<target>/ (tools/run-fuzz.sh).

Seeds are small well-formed inputs plus the hostile shapes that once hung or crashed a
parser; the fuzzer mutates from there. Needs only the Python standard library.
"""
import base64, io, os, struct, sys, zipfile, zlib

out = sys.argv[1]


def put(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# worksheet parts
sheets = {
    "plain": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>12.5</v></c><c r="C1" t="b"><v>1</v></c></row>'
             '<row r="2"><c r="A2" t="inlineStr"><is><r><t>内</t></r><rPh><t>x</t></rPh></is></c><c r="B2" s="1"><v>45000</v></c></row>'
             '</sheetData></worksheet>',
    "prefixed": "<x:worksheet xmlns:x='urn:x'><x:sheetData><x:row r='3'><x:c r='AB3' t='str'><x:f>A1</x:f>"
                "<x:v><![CDATA[<raw> & ]]>&amp;&#x4E2D;&#25991;</x:v></x:c><x:c/><x:c><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>",
    "comments": '<!-- <c r="Z9"><v>1</v></c> --><sheetData><row r="1"><c r="A1"><!-- </c> --><v>1</v></c>'
                '<c r="B1"><v>2</v><!-- > <v>1</v> --></c><c r="C1"><v><?pi </c> ?>3</v></c><c r="D1" x="a>b"><v>4</v></c></row></sheetData>',
    "ampersands": '<sheetData><row r="1"><c r="A1"><v>' + "&" * 4000 + "&#" * 2000 + "&amp" * 500 + "</v></c></row></sheetData>",
}
for name, text in sheets.items():
    put("xlsx_sheet", name + ".xml", text)

# workbooks around those parts
def workbook(sheet):
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" '
                       'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/>'
                           '<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
        "xl/sharedStrings.xml": '<sst><si><t>甲_x0041_</t></si><si><r><t>乙</t></r></si></sst>',
        "xl/styles.xml": '<styleSheet><numFmts><numFmt numFmtId="170" formatCode="yyyy&quot;年&quot;"/></numFmts>'
                         '<cellXfs><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="14"/></cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": sheet,
    }
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)
    return data.getvalue()

for name, text in sheets.items():
    put("xlsx_file", name + ".xlsx", workbook(text))
put("xlsx_file", "million-ampersands.xlsx", workbook('<sheetData><row r="1"><c r="A1"><v>' + "&" * 1000000 + "</v></c></row></sheetData>"))

# the .xls reader's stream
def frame(kind, *fields):
    data = kind
    for value, size in fields:
        data += value.to_bytes(size, "little", signed=value < 0)
    return data

def text(row, col, s):
    b = s.encode("utf-8")
    return frame(b"T", (row, 4), (col, 2), (len(b), 4)) + b

sound = (frame(b"S", (3, 4), (3, 2)) + frame(b"I", (0, 4), (0, 2), (-7, 4))
         + frame(b"D", (0, 4), (1, 2)) + struct.pack("<d", 2.25) + text(2, 2, "软件") + frame(b"E", (3, 4)))
put("xls_stream", "sound.bin", b"\x05" + sound)
put("xls_stream", "cell-outside.bin", b"\x00" + frame(b"S", (1, 4), (1, 2)) + frame(b"I", (1, 4), (0, 2), (1, 4)) + frame(b"E", (1, 4)))
put("xls_stream", "long-text.bin", b"\x09" + frame(b"S", (1, 4), (1, 2)) + frame(b"T", (0, 4), (0, 2), (0xFFFFFFFF, 4)) + b"x")

# .xls files for the reader program: xlwt's, when it is there, sound and damaged
try:
    import xlwt
except ImportError:
    xlwt = None
if xlwt:
    def xls(damage):
        wb = xlwt.Workbook(encoding="utf-8")
        ws = wb.add_sheet("数据")
        ws.write(0, 0, "名称"); ws.write(1, 0, "软件"); ws.write(1, 1, 12345); ws.write(1, 2, 8.123456789)
        ws.write(2, 0, 45000, xlwt.easyxf(num_format_str="YYYY-MM-DD"))
        data = io.BytesIO()
        wb.save(data)
        data = bytearray(data.getvalue())
        at = 512   # xlwt pads the workbook stream so that it starts in the first sector
        while at + 4 <= len(data):
            rid, size = struct.unpack_from("<HH", data, at)
            if (damage, rid) in (("number-length", 0x0203), ("format-length", 0x041E)):
                break
            at += 4 + size
        if damage == "number-length":
            data[at + 2] = 0x80
        elif damage == "format-length":
            struct.pack_into("<H", data, at + 6, 0xFFFF)
        elif damage == "directory-name":
            struct.pack_into("<H", data, 512 * (struct.unpack_from("<I", data, 0x30)[0] + 1) + 64, 0x1600)
        return bytes(data)
    for damage in ("none", "number-length", "format-length", "directory-name"):
        put("xls_file", damage + ".xls", xls(damage))

# region documents, plain and as the file carries them
regions = {
    "two-regions": '<?xml version="1.0" encoding="UTF-8"?><Config><Regions><R ID="11" Code="1100"><Options><K>v</K></Options></R>'
                   '<R ID="" Code="0"/></Regions></Config>',
    "no-regions": "<Config><Other/></Config>",
    "too-deep": "<Config><Regions>" + "<v>" * 17 + "</v>" * 17 + "</Regions></Config>",
    "never-closed": "<Root>" + "<v>" * 160000,   # 668 bytes as a region file
}
for name, xml in regions.items():
    if len(xml) < 65536:   # a large seed would make the fuzzer's inputs as large
        put("region_xml", name + ".xml", xml)
    put("region_config", name + ".vqk", base64.b64encode(b"VQK" + zlib.compress(xml.encode("utf-8"), 9)))

# zlib streams and base64 texts
for name, data in {"text": b"region " * 50, "empty": b"", "binary": bytes(range(256))}.items():
    put("inflate", name + ".z", zlib.compress(data))
put("inflate", "bomb.z", zlib.compress(b"\0" * (4 << 20), 9))
for name, data in {"plain": "VlFLAAEC", "wrapped": "VlFL\r\nAAEC\n\rAA==", "cut": "VlFLA", "bad": "@@@@"}.items():
    put("base64", name + ".txt", data)

# the refund dialog's amount arithmetic, its formulas with the amounts standing in them
for name, text in {"b7": "1200.00-300.00*0.03", "a5": "100.50-(20.25)+ -3", "division": "5/0.00", "bad": "1+*2",
                   "nested": "(" * 40 + "1" + ")" * 40, "signs": "-" * 40 + "1"}.items():
    put("amount_expression", name + ".txt", text)

# archives for the installer's extraction
def archive(entries, links=()):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in entries:
            z.writestr(name, content)
        for name, target in links:
            info = zipfile.ZipInfo(name)
            info.external_attr = (0o120777 << 16)
            z.writestr(info, target)
    return data.getvalue()

put("unzip", "folders.zip", archive([("a/", ""), ("a/b/c.txt", "c"), ("d.txt", "d" * 100)]))
put("unzip", "traversal.zip", archive([("../outside.txt", "x"), ("ok.txt", "y")]))
put("unzip", "absolute.zip", archive([("/tmp/absolute.txt", "x")]))
put("unzip", "link.zip", archive([("f.txt", "f")], links=[("l", "/etc/passwd")]))
