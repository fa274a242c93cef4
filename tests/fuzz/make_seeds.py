#!/usr/bin/python3
# Writes the seed corpus of every fuzz target into corpus/<target>/. Run by hand when a seed has to change;
# the fuzz runs only read the checked-in files. A crashing input that a run finds is added to its folder by
# hand, under a name that says what it caught.
import io
import pathlib
import shutil
import zipfile

here = pathlib.Path(__file__).resolve().parent
corpus = here / "corpus"


def seed(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


# .xls: the import tests' workbook, and its compound-file header alone.
xls = (here.parent / "app/customers/fixtures/customers.xls").read_bytes()
seed("xls-reader", "customers.xls", xls)
seed("xls-reader", "header-only.xls", xls[:512])

# .xlsx: the parts of a workbook, packed as a real archive and as the NUL-separated list the target packs.
package_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns:r="http://schemas.openxmlformats.org/'
            'officeDocument/2006/relationships"><sheets><sheet name="客户" sheetId="1" r:id="rId1"/></sheets>'
            '</workbook>')
workbook_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships><Relationship Id="rId1" Type="http://'
                 'schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/'
                 'sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/'
                 '2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/></Relationships>')
shared = ('<?xml version="1.0" encoding="UTF-8"?><sst><si><t>客户编号</t></si><si><r><t>O\'Brien</t></r>'
          '<r><t>水站</t></r><rPh><t>スイ</t></rPh></si><si><t xml:space="preserve"> X02 </t></si></sst>')
sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
         '<c r="P1"><v>2</v></c></row><row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>1</v></c>'
         '<c r="F2"><v>13800138000</v></c><c r="J2" t="b"><v>1</v></c><c r="K2"><v>7.5</v></c>'
         '<c r="M2" t="inlineStr"><is><t>备注</t></is></c><c r="N2" t="str"><f>A1</f><v>纯净水</v></c>'
         '<c r="O2"><v>1.25E1</v></c></row><row><c t="e"><v>#N/A</v></c><c/></row></sheetData></worksheet>')
parts = [package_rels, workbook, workbook_rels, shared, sheet]
names = ["_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
         "xl/worksheets/sheet1.xml"]


def archive(compression, members):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name, text in members:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = compression
            z.writestr(info, text)
    return out.getvalue()


seed("xlsx-reader", "stored.xlsx", archive(zipfile.ZIP_STORED, zip(names, parts)))
seed("xlsx-reader", "deflated.xlsx", archive(zipfile.ZIP_DEFLATED, zip(names, parts)))
seed("xlsx-reader", "parts.txt", "\0".join(parts))
# No package relationships: the workbook is found at its usual place; strings inline only.
seed("xlsx-reader", "parts-inline.txt", "\0".join(["", workbook, workbook_rels.replace("/xl/", "../xl/"), "",
                                                   sheet.replace('t="s"><v>0</v>', 't="inlineStr"><is><t>a</t></is>')]))
seed("xlsx-reader", "parts-bad-ref.txt", "\0".join(parts[:4] + [sheet.replace('r="K2"', 'r="XFE1048577"')]))

# INI files: GBK, CRLF or LF, comments, repeated sections and keys, a last line without its ending.
seed("ini-reader", "korvane.ini", (here.parent.parent / "app/resources/Korvane.ini").read_bytes())
seed("ini-reader", "dictparam.ini", (here.parent.parent / "app/resources/DictParam.ini").read_bytes())
seed("ini-reader", "crlf.ini", "[系统]\r\n标题=水站 \r\n; 注释\r\n\r\n[Logs]\r\nWrite=1\r\n".encode("gbk"))
seed("ini-reader", "repeated.ini", "[a]\nk=1\nK=2\n[b ]\n  x = y  \n[A]\nk=3\n=novalue\n[c".encode("gbk"))
seed("ini-reader", "no-ending.ini", b"\xef\xbb\xbf[TelDevice]\nPort1=129\nname\x81=\xfe\xff")

# Statements: 0x01 separates statement text from the values that go through QuotedStr.
statements = {
    "like-date.sql": "Select * from Orders where OrderDate like #2024-03-01# and CustID=\x01O'Brien\x01",
    "date-minus.sql": "Select Sum(TotalPrice), CustID from Orders where #2024/3/1# - LastDeliverDate > 30",
    "minus-minus.sql": "Update CustInfo set Balance = Balance - -5 where CustName like \x01%水--%\x01",
    "alias.sql": "Select CustID as Id, Max(OrderDate) from Orders where IsVIP like -1 group by CustID",
    "not-like-time.sql": "Select Count(*) from CallInfo where CallTime not like #2024-03-01 10:20:30# or "
                         "Remark=\x01'); drop table CustInfo; --\x01",
    "like-pattern.sql": "Select * from Orders where TotalPrice like \x0112.5%\x01 and OrderDate like \x01"
                        "2024-%\x01",
}
for name, text in statements.items():
    seed("statement-dialect", name, text)

# Ostrel: flags byte, then records of a control byte and an 8-byte status report.
def records(flags, *recs):
    return bytes([flags]) + b"".join(bytes([c]) + bytes(r) for c, r in recs)

ring = [0, 0, 0, 0, 0, 0, 2, 0]
seed("ostrel-status", "gen1-dtmf-ring.bin",
     records(4, (0, [0, 0, 0, 0, 0, 0, 0, 1]), (0, [0, 0, 0, 0, 0, 0, 0, 1]), (0, [0, 0, 0, 0, 0, 0, 0, 0x4A]),
             (0, [0, 0, 0, 0, 0, 0, 0, 0x4A]), (0, ring), (0, ring), (4, ring)))
message = [0x80, 0x11] + [0x30 + i % 10 for i in range(20)]
seed("ostrel-status", "gen2-message.bin",
     records(1 | 8, *[(0, [0x40, 1, i, b, 0, 0, 0, 0]) for i, b in enumerate(message)], (4, [0x40] + [0] * 7)))
seed("ostrel-status", "failures.bin", records(2, (3, [0] * 8), (2 | 4 << 2, [1] * 8), (0, [0, 1, 200, 0x3F, 0, 0, 0, 0x0C])))

# Halvic: report descriptors, and box replies followed by a caller-ID message.
seed("halvic-descriptor", "plain.bin", bytes([0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
                                              0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0x95, 0x08,
                                              0x09, 0x01, 0x91, 0x02, 0xC0]))
seed("halvic-descriptor", "numbered.bin", bytes([0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0x91, 0x02, 0x85, 0x02,
                                                 0x95, 0x20, 0x91, 0x02]))
seed("halvic-descriptor", "push-pop-long.bin", bytes([0x75, 0x08, 0xA4, 0x95, 0x10, 0x91, 0x02, 0xB4, 0xFE, 0x02,
                                                      0x00, 0x01, 0x02, 0x95, 0x02, 0x91, 0x02]))
mdmf = [0x80, 0x11, 0x01, 8] + [0x30] * 8 + [0x02, 5, 0x31, 0x32, 0x33, 0x34, 0x35, 0]
single = [0x04, 0x12] + [0x30] * 8 + [0x31, 0x33, 0x38, 0x30, 0x30, 0x31, 0x33, 0x38, 0x30, 0x30, 0x30]
seed("halvic-decoder", "mdmf.bin", bytes([0x81, 0x05, 0xFF, 0x80, 0, 0, 0, 0] + mdmf))
seed("halvic-decoder", "single.bin", bytes([0x81, 0x0A] + single + [0] * 8 + single))
seed("halvic-decoder", "empty-reply.bin", bytes([0] * 16 + [0x0C]))
