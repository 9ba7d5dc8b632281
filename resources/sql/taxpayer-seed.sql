INSERT INTO DM_TSZL (FCODE, NAME) VALUES (1, '软件产品');

INSERT INTO DM_XM (FCODE, NAME) VALUES
    (1, '一般货物及劳务'),
    (2, '即征即退货物及劳务');

INSERT INTO DM_SZXX (FCODE, NAME) VALUES (1, '增值税');

INSERT INTO DM_RJFL (FCode, FName, FOrder) VALUES
    ('01', '系统软件',     1),
    ('02', '支撑软件',     2),
    ('03', '应用软件',     3),
    ('04', '嵌入式软件',   4),
    ('05', '信息安全软件', 5),
    ('99', '其他软件',     6);

-- Listed in this order (the list has no sort key).
INSERT INTO DM_RJJCJG (FName) VALUES
    ('Kestrow市软件评测中心'),
    ('Kestrow市软件产品质量监督检验站'),
    ('国家应用软件产品质量监督检验中心');

INSERT INTO DBVerInfo (VERSION) VALUES (1);
