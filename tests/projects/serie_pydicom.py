#!/usr/bin/python3
"""Writes a CT series with pydicom, as another tool than ours writes one.

usage: serie_pydicom.py DESCRIPTION.json

The description: {"carpeta": folder, "filas": n, "columnas": n, "espesor": "1.0" (null: none),
"pixel": Pixel Spacing (optional, [0.4, 0.4] by default; null: none; also per file),
"espaciado": "0.5" (optional, Spacing Between Slices), "orientacion": [6 numbers] (optional),
"archivos": [{"nombre": ..., "serie": UID, "valor": stored sample of every pixel,
"posicion": [x, y, z] (optional; numbers, or texts written as given), "orientacion": [6 values]
(optional, this file's own; written with a position, or alone when given), "instancia": n
(optional), "numero": Series Number (optional), "descripcion": Series Description (optional),
"preambulo": byte (optional), "palabras": stored words written in place of "valor", repeated over
the image (optional), "ubicacion": Slice Location (optional), "espesor", "signo", "reescala",
"relleno": this file's own (optional)}], "bits_asignados": 16 or 8 (optional, 16),
"bits_almacenados": n (optional, Bits Allocated), "bit_alto": n (optional, Bits Stored - 1),
"signo": Pixel Representation (optional, 1; null: none), "reescala": [slope, intercept] (optional;
texts written as given), "relleno": Pixel Padding Value, or [value, Range Limit] (optional)}.
"""
import json
import struct
import sys

from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

CLASE_CT = "1.2.840.10008.5.1.4.1.1.2"


def escribir(d, a, k):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CLASE_CT
    meta.MediaStorageSOPInstanceUID = a["serie"] + ".9." + str(k + 1)
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    meta.ImplementationClassUID = "1.2.826.0.1.3680043.10.1078.77"
    preambulo = bytes([a.get("preambulo", 0)]) * 128
    ruta = d["carpeta"] + "/" + a["nombre"]
    ds = FileDataset(ruta, {}, file_meta=meta, preamble=preambulo)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = CLASE_CT
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.Modality = "CT"
    ds.PatientName = "PYDICOM^PRUEBA"
    ds.PatientID = "PY0042"
    ds.PatientSex = "M"
    ds.PatientBirthDate = "19800214"
    ds.StudyDate = "20261215"
    ds.StudyTime = "093000"
    ds.ReferringPhysicianName = "OTRO^MEDICO"
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.10.1078.78"
    ds.SeriesInstanceUID = a["serie"]
    espesor = a.get("espesor", d.get("espesor"))
    if espesor is not None:
        ds.SliceThickness = espesor
    if "espaciado" in d:
        ds.SpacingBetweenSlices = d["espaciado"]
    if "instancia" in a:
        ds.InstanceNumber = a["instancia"]
    if "numero" in a:
        ds.SeriesNumber = a["numero"]
    if "descripcion" in a:
        ds.SeriesDescription = a["descripcion"]
    if "posicion" in a:
        ds.ImagePositionPatient = a["posicion"]
    if "ubicacion" in a:
        ds.SliceLocation = a["ubicacion"]
    if "posicion" in a or "orientacion" in a:
        ds.ImageOrientationPatient = a.get("orientacion", d.get("orientacion", [1, 0, 0, 0, 1, 0]))
    pixel = a.get("pixel", d.get("pixel", [0.4, 0.4]))
    if pixel is not None:
        ds.PixelSpacing = pixel
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows = d["filas"]
    ds.Columns = d["columnas"]
    asignados = d.get("bits_asignados", 16)
    ds.BitsAllocated = asignados
    ds.BitsStored = d.get("bits_almacenados", asignados)
    ds.HighBit = d.get("bit_alto", ds.BitsStored - 1)
    signo = a.get("signo", d.get("signo", 1))
    if signo is not None:
        ds.PixelRepresentation = signo
    reescala = a.get("reescala", d.get("reescala"))
    if reescala is not None:
        ds.RescaleSlope = reescala[0]
        ds.RescaleIntercept = reescala[1]
    relleno = a.get("relleno", d.get("relleno"))
    if relleno is not None:
        valor, limite = relleno if isinstance(relleno, list) else (relleno, None)
        vr = "SS" if signo else "US"
        ds.add_new(0x00280120, vr, valor)
        if limite is not None:
            ds.add_new(0x00280121, vr, limite)
    n = d["filas"] * d["columnas"]
    if "palabras" in a:
        palabras = [a["palabras"][i % len(a["palabras"])] for i in range(n)]
        ds.PixelData = struct.pack("<%d%s" % (n, "B" if asignados == 8 else "H"), *palabras)
    else:
        ds.PixelData = struct.pack("<%dh" % n, *([a["valor"]] * n))
    ds.save_as(ruta, write_like_original=False)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        d = json.load(f)
    for k, a in enumerate(d["archivos"]):
        escribir(d, a, k)


if __name__ == "__main__":
    main()
