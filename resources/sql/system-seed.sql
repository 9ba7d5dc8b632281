-- Menu entries: the main window names an entry "mi" + FCode, so every code,
-- the separators' included, is a valid part of a name. FOwner 0: every role;
-- 1 and 2: granted by role level.
INSERT INTO S_Menu (FCode, FParentCode, FCaption, FOwner, FOrder) VALUES
    ('S',  ' ', '系统管理',       0, 1),
    ('B',  ' ', '业务管理',       0, 2),
    ('H',  ' ', '帮助',           0, 3),
    ('UR', 'S', '角色管理',       1, 101),
    ('UU', 'S', '用户管理',       1, 102),
    ('S1', 'S', '-',              0, 103),
    ('UP', 'S', '修改密码',       0, 104),
    ('S2', 'S', '-',              0, 105),
    ('SB', 'S', '数据备份',       1, 106),
    ('SR', 'S', '数据恢复',       1, 107),
    ('S3', 'S', '-',              0, 108),
    ('UL', 'S', '重新登录',       0, 109),
    ('UX', 'S', '退出系统',       0, 110),
    ('ST', 'B', '纳税人信息管理', 2, 201),
    ('MS', 'B', '软件产品信息',   2, 202),
    ('TT', 'B', '退税审批管理',   2, 203),
    ('HC', 'H', '帮助主题',       0, 301),
    ('HA', 'H', '关于',           0, 302);

-- The preset roles; roles made in the role window get level 3.
INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES
    ('sa',    '系统管理员', 0, 1),
    ('admin', '管理员',     1, 1),
    ('user',  '操作员',     2, 1);
