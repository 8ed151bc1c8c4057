-- Text blobs whose segment size or sub-type differ, and a text blob becoming
-- a VARCHAR whose length its values fit: each column is rebuilt with its
-- values (the rows of T are compared; isql shows T2's old sub-type 0 and
-- its blob column otherwise than the new ones).
--@ dialect 1
--@ master
CREATE TABLE T (ID INTEGER NOT NULL, OBS BLOB SUB_TYPE 1 SEGMENT SIZE 80);
CREATE TABLE T2 (ID INTEGER NOT NULL, FOTO BLOB SUB_TYPE 1, NOTA VARCHAR(100));
--@ target
CREATE TABLE T (ID INTEGER NOT NULL, OBS BLOB SUB_TYPE 1 SEGMENT SIZE 100);
CREATE TABLE T2 (ID INTEGER NOT NULL, FOTO BLOB SUB_TYPE 0, NOTA BLOB SUB_TYPE 1);
INSERT INTO T VALUES (1, 'observação');
INSERT INTO T2 VALUES (1, 'texto', 'nota curta');
--@ rows T
