-- What the update database no longer has, with what stands on it: a
-- procedure that a trigger calls, a view selects from and a computed column
-- reads; columns under an index, a unique constraint and the foreign key
-- that refers to it. What stands on them goes first. The columns that hold
-- the row's values (VELHA, COD) are kept with their data and named; the
-- empty one under the foreign key (CODP) is dropped.
--@ dialect 1
--@ rows PRODUTO
--@ expect-target-only VELHA COD
--@ expect-log Mantida com os seus dados: coluna PRODUTO.VELHA (1 registro com valor)
--@ expect-log Mantida com os seus dados: coluna PRODUTO.COD (1 registro com valor)
--@ expect-log removido: ALTER TABLE ITEM DROP CODP
--@ master
CREATE TABLE PRODUTO (ID INTEGER NOT NULL, NOME VARCHAR(20), CONSTRAINT PK_PRODUTO PRIMARY KEY (ID));
CREATE TABLE ITEM (ID INTEGER NOT NULL, PROD INTEGER);
CREATE VIEW V_PROD (ID) AS SELECT ID FROM PRODUTO;
SET TERM ^ ;
CREATE TRIGGER TR_PROD FOR PRODUTO BEFORE INSERT AS BEGIN NEW.NOME = 'x'; END^
SET TERM ; ^
--@ target
CREATE TABLE PRODUTO (ID INTEGER NOT NULL, NOME VARCHAR(20), VELHA INTEGER, COD INTEGER NOT NULL,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (ID), CONSTRAINT UQ_COD UNIQUE (COD));
CREATE INDEX IX_VELHA ON PRODUTO (VELHA);
CREATE TABLE ITEM (ID INTEGER NOT NULL, PROD INTEGER, CODP INTEGER,
  CONSTRAINT FK_ITEM FOREIGN KEY (CODP) REFERENCES PRODUTO (COD));
SET TERM ^ ;
CREATE PROCEDURE P_OLD RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END^
CREATE TRIGGER TR_PROD FOR PRODUTO BEFORE INSERT AS DECLARE VARIABLE X INTEGER; BEGIN NEW.VELHA = 1; SELECT R FROM P_OLD INTO :X; END^
SET TERM ; ^
CREATE VIEW V_PROD (ID) AS SELECT ID FROM P_OLD, PRODUTO;
ALTER TABLE ITEM ADD CALC COMPUTED BY ((SELECT R FROM P_OLD));
INSERT INTO PRODUTO VALUES (1, 'a', 2, 3);
