-- Computed columns whose expressions yield text, in databases of character
-- set NONE (the shops' dialect 1): they come over without a character set
-- the update database does not give them, and one an earlier run made in
-- WIN1252 is a difference the compare (and the check after the run) sees.
--@ dialect 1
--@ master
CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(10), UF CHAR(2),
  ROTULO COMPUTED BY (NOME || '-' || UF), INICIAL COMPUTED BY (SUBSTRING(NOME FROM 1 FOR 1)));
CREATE TABLE FORNECEDORES (ID INTEGER NOT NULL, NOME VARCHAR(10), SIGLA COMPUTED BY (NOME || '*'));
--@ target
CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(10), UF CHAR(2));
INSERT INTO CLIENTES VALUES (1, 'Ana', 'SP');
CREATE TABLE FORNECEDORES (ID INTEGER NOT NULL, NOME VARCHAR(10),
  SIGLA VARCHAR(11) CHARACTER SET WIN1252 COMPUTED BY (NOME || '*'));
