-- A narrowing whose values do not fit: refused with a message, nothing changed.
--@ master
CREATE TABLE ESTOQUE (ID INTEGER NOT NULL PRIMARY KEY, QTD SMALLINT, NOME VARCHAR(5));
--@ target
CREATE TABLE ESTOQUE (ID INTEGER NOT NULL PRIMARY KEY, QTD INTEGER, NOME VARCHAR(40));
INSERT INTO ESTOQUE VALUES (1, 100000, 'um nome longo demais');
--@ expect-refused ESTOQUE.QTD
