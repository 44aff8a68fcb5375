<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Escrito por %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>“Podemos fazer tudo o que quisermos se persistirmos por tempo suficiente.”</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>Executando em %1 com %n thread.</numerusform>
            <numerusform>Executando em %1 com %n threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>Os palitos, como o protetor de tela os mostra</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Quantidade:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Quantidade</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Cor:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Música recomendada %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Sobre...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Não foi possível salvar as configurações em %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Data de compilação desconhecida</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd, d 'de' MMMM 'de' yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilado hoje, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilado ontem, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Compilado em %1, há %2 dias</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilado em %1, há %n dia</numerusform>
            <numerusform>Compilado em %1, há %n dias</numerusform>
        </translation>
    </message>
</context>
</TS>
