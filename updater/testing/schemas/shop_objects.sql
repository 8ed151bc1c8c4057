-- An older shop database with objects of the shop's own that the update
-- database lacks: the commission table and the customers' nicknames hold
-- data and are kept and named (with the domain a kept column is typed by);
-- the empty table, the procedure, trigger, view, index, exception, unused
-- domain, role and grant are dropped and listed in the log's closing lines.
-- The rows of a new users' table reach the log with the password masked.
--@ dialect 1
--@ rows COMISSOES CLIENTES(ID,APELIDO)
--@ master
CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));
CREATE TABLE USUARIOS_PADRAO (ID INTEGER NOT NULL PRIMARY KEY, LOGIN VARCHAR(20), USER_PASSWORD VARCHAR(30));
INSERT INTO USUARIOS_PADRAO VALUES (1, 'caixa1', 'Segredo-Da-Loja-1');
--@ target
CREATE DOMAIN DM_PERCENTUAL NUMERIC(5,2);
CREATE DOMAIN DM_CODIGO_LOJA INTEGER;
CREATE EXCEPTION E_COMISSAO 'Comissao invalida';
CREATE ROLE CAIXA_LOJA;
CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, APELIDO VARCHAR(30), NOME VARCHAR(40));
CREATE TABLE COMISSOES (PERCENTUAL DM_PERCENTUAL);
CREATE TABLE RASCUNHO_LOJA (ID INTEGER);
CREATE INDEX IX_CLIENTES_APELIDO ON CLIENTES (APELIDO);
CREATE VIEW V_APELIDOS (ID, APELIDO) AS SELECT ID, APELIDO FROM CLIENTES;
SET TERM ^ ;
CREATE PROCEDURE P_COMISSAO RETURNS (TOTAL NUMERIC(15,2)) AS
BEGIN
  SELECT SUM(PERCENTUAL) FROM COMISSOES INTO :TOTAL;
  SUSPEND;
END^
CREATE TRIGGER TRG_COMISSOES_BI FOR COMISSOES ACTIVE BEFORE INSERT AS
BEGIN
  IF (NEW.PERCENTUAL < 0) THEN EXCEPTION E_COMISSAO;
END^
SET TERM ; ^
GRANT SELECT ON CLIENTES TO ROLE CAIXA_LOJA;
INSERT INTO COMISSOES VALUES (1.5);
INSERT INTO COMISSOES VALUES (2.5);
INSERT INTO COMISSOES VALUES (3);
INSERT INTO CLIENTES VALUES (1, 'Zé', 'José da Silva');
INSERT INTO CLIENTES VALUES (2, NULL, 'Maria');
INSERT INTO CLIENTES VALUES (3, 'Tião', 'Sebastião');
--@ expect-log VALUES(1, 'caixa1', '*****')
--@ expect-not-in-log Segredo-Da-Loja-1
--@ expect-target-only COMISSOES APELIDO DM_PERCENTUAL
--@ expect-log Mantida com os seus dados: tabela COMISSOES (3 registros)
--@ expect-log Mantida com os seus dados: coluna CLIENTES.APELIDO (2 registros com valor)
--@ expect-log removido: DROP TABLE RASCUNHO_LOJA
--@ expect-log removido: DROP PROCEDURE P_COMISSAO
--@ expect-log removido: DROP TRIGGER TRG_COMISSOES_BI
--@ expect-log removido: DROP VIEW V_APELIDOS
--@ expect-log removido: DROP INDEX IX_CLIENTES_APELIDO
--@ expect-log removido: DROP EXCEPTION E_COMISSAO
--@ expect-log Mantida com os seus dados: domínio DM_PERCENTUAL
--@ expect-log removido: DROP ROLE CAIXA_LOJA
--@ expect-log removido: DROP DOMAIN DM_CODIGO_LOJA
--@ expect-log removido: REVOKE SELECT ON CLIENTES FROM
