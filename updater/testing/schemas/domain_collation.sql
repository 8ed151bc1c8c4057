-- A domain whose collation changes: Firebird 3 takes no COLLATE in ALTER
-- DOMAIN and refuses the system tables, so the domain is kept with a
-- warning and the run ends naming it.
--@ master
CREATE DOMAIN D_FR AS VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE FR_FR;
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N D_FR);
--@ target
CREATE DOMAIN D_FR AS VARCHAR(10) CHARACTER SET ISO8859_1 COLLATE PT_BR;
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N D_FR);
INSERT INTO T VALUES (1, 'Sé');
--@ rows T
--@ expect-erro D_FR
--@ expect-log Cannot perform safe conversion of domain D_FR: COLLATE PT_BR -> FR_FR
