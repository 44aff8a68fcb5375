<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>作者：%1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>「十分に長く粘り強く続ければ、私たちは望むことを何でも成し遂げられる。」</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>%1 上で %n 個のスレッドを使用して動作中。</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>スクリーンセーバーが表示するスティック</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>本数(&amp;C):</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>本数</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>色(&amp;O):</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 おすすめの曲 %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>設定を %1 に保存できませんでした。</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>ビルド日不明</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>yyyy年M月d日 dddd</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>本日ビルド、%1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>昨日ビルド、%1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>%1 にビルド（%2 日前）</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>%1 にビルド（%n 日前）</numerusform>
        </translation>
    </message>
</context>
</TS>
