-- A narrowing whose values do not fit: refused with a message naming the
-- column, before the column or what depends on it changes.
--@ master
CREATE TABLE ESTOQUE (ID INTEGER NOT NULL PRIMARY KEY, QTD SMALLINT, NOME VARCHAR(5));
CREATE INDEX IX_ESTOQUE_QTD ON ESTOQUE (QTD);
--@ target
CREATE TABLE ESTOQUE (ID INTEGER NOT NULL PRIMARY KEY, QTD INTEGER, NOME VARCHAR(40));
CREATE INDEX IX_ESTOQUE_QTD ON ESTOQUE (QTD);
INSERT INTO ESTOQUE VALUES (1, 100000, 'um nome longo demais');
--@ rows ESTOQUE
--@ expect-refused ESTOQUE.QTD
