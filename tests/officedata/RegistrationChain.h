#pragma once
// A registration and its persons chained as the record windows chain them:
// REG_MAST as the master, RE1_MAST following it, and a provider that hands
// both to a client dataset with the persons nested in it.
#include <QString>
#include <memory>

#include "clientdataset/ClientDataSet.h"
#include "clientdataset/DataSetProvider.h"
#include "data/TCB4Table.h"
#include "dataset/DataSource.h"

namespace cb4test {

class RegistrationChain {
 protected:
  // Takes the open master and the detail not yet opened; opens the chain.
  void chainRegistrations(std::unique_ptr<data::TCB4Table> reg,
                          std::unique_ptr<data::TCB4Table> re1) {
    master = std::move(reg);
    detail = std::move(re1);
    masterSource.SetDataSet(master.get());
    detail->SetMasterSource(&masterSource);
    detail->SetMasterFields(QStringLiteral("REG_NO"));
    detail->Open();
    provider.SetDataSet(master.get(), QStringLiteral("REG_NO"));
    provider.AddDetail(detail.get(), QStringLiteral("REG_NO;SEQ_NO"));
    persons.SetMasterDataSet(&cds);
    cds.SetProvider(&provider);
    cds.Open();
    persons.Open();
  }

  std::unique_ptr<data::TCB4Table> master, detail;
  ds::DataSource masterSource;
  cds::DataSetProvider provider;
  cds::ClientDataSet cds, persons;
};

}  // namespace cb4test
