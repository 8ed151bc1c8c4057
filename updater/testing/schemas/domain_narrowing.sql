-- Domains the update narrows on a Firebird 3 database whose view reads them:
-- that engine takes neither ALTER DOMAIN ... TYPE from INTEGER to SMALLINT
-- nor a shorter VARCHAR. Both are kept before anything standing on them is
-- dropped, so the view and the rows stay, and the run ends naming them.
--@ dialect 1
--@ rows ITEM
--@ expect-refused D_N D_TEXTO
--@ master
CREATE DOMAIN D_N AS SMALLINT;
CREATE DOMAIN D_TEXTO AS VARCHAR(10);
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, N D_N, TEXTO D_TEXTO);
CREATE VIEW V_ITEM (ID, N, TEXTO) AS SELECT ID, N, TEXTO FROM ITEM;
--@ target
CREATE DOMAIN D_N AS INTEGER;
CREATE DOMAIN D_TEXTO AS VARCHAR(20);
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, N D_N, TEXTO D_TEXTO);
CREATE VIEW V_ITEM (ID, N, TEXTO) AS SELECT ID, N, TEXTO FROM ITEM;
COMMIT;
INSERT INTO ITEM VALUES (1, 5, 'abc');
