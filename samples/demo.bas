' The demo's launch script, run from the top of the tree after the sample
' job made out/sample.rep:
'   deskshell -script samples/demo.bas
sub main
  dim doc as TXDocument
  set doc = Application.Documents.Open("out/sample.rep")
  doc.Refresh
  ' The active sheet as RTF and as text.
  doc.SaveAs "out/sample.rtf"
  doc.SaveAs "out/sample.txt"
  ' The web pages: out/sales.htm, with its pages in out/sales/.
  doc.ExportHtml "out/sales.htm"
  ' Every page of every sheet, as PNG pictures in the printer's folder.
  doc.Print
  doc.Save
  Application.Quit
end sub
