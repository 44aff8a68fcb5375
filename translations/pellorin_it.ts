<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Scritto da %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versione %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>«Possiamo fare tutto ciò che vogliamo, se perseveriamo abbastanza a lungo.»</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>In esecuzione su %1 con %n thread.</numerusform>
            <numerusform>In esecuzione su %1 con %n thread.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>I bastoncini, come li mostra il salvaschermo</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Numero:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Numero</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Colore:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Brano consigliato %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Informazioni...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Impossibile salvare le impostazioni in %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Data di compilazione sconosciuta</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilato oggi, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilato ieri, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Compilato il %1, %2 giorni fa</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilato il %1, %n giorno fa</numerusform>
            <numerusform>Compilato il %1, %n giorni fa</numerusform>
        </translation>
    </message>
</context>
</TS>
