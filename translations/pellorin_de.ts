<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Geschrieben von %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>„Wir können alles erreichen, was wir wollen, wenn wir nur lange genug dranbleiben.“</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>Läuft auf %1 mit %n Thread.</numerusform>
            <numerusform>Läuft auf %1 mit %n Threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>Die Stäbchen, wie der Bildschirmschoner sie zeigt</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Anzahl:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Farbe:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Empfohlene Melodie %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Erstellungsdatum unbekannt</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd, d. MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Heute erstellt, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Gestern erstellt, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Erstellt am %1, vor %2 Tagen</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Erstellt am %1, vor %n Tag</numerusform>
            <numerusform>Erstellt am %1, vor %n Tagen</numerusform>
        </translation>
    </message>
</context>
</TS>
